/*
 * Checks Brazilian document numbers by their check digits and cuts an access key into its fields.
 * The validators test length and digits before any arithmetic, so their sums work on plain decimal
 * characters. Split tests the length alone, and a caller that needs a genuine key has to ask
 * ValidAccessKey as well.
 */
#include "tools/fake_authority/access_key.h"

#include <algorithm>
#include <cctype>

namespace fake_authority {

// The lambda takes unsigned char because std::isdigit is undefined for negative values, which
// bytes above 127 give where char is signed. Empty text is refused.
bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

namespace {

// Modulus 11 with weights 2..9 from the right; 10 and 11 give 0.
int Modulus11Digit(std::string_view digits) {
  // For "12" the sum is 2*2 + 1*3 = 7, so the digit is 11 - 7 = 4.
  int sum = 0, weight = 2;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    sum += (*it - '0') * weight;
    weight = weight == 9 ? 2 : weight + 1;
  }
  int digit = 11 - sum % 11;
  return digit >= 10 ? 0 : digit;
}

}  // namespace

bool ValidAccessKey(std::string_view key) {
  return key.size() == 44 && AllDigits(key) && Modulus11Digit(key.substr(0, 43)) == key[43] - '0';
}

bool ValidCnpj(std::string_view cnpj) {
  if (cnpj.size() != 14 || !AllDigits(cnpj)) return false;
  // Fourteen zeros would satisfy both check sums, so repeated digits are refused beforehand.
  if (std::all_of(cnpj.begin(), cnpj.end(), [&](char c) { return c == cnpj[0]; })) return false;
  auto digit = [&](std::size_t length) {
    int sum = 0, weight = 2;
    for (std::size_t i = length; i-- > 0;) {
      sum += (cnpj[i] - '0') * weight;
      weight = weight == 9 ? 2 : weight + 1;
    }
    int rest = sum % 11;
    return rest < 2 ? 0 : 11 - rest;
  };
  return digit(12) == cnpj[12] - '0' && digit(13) == cnpj[13] - '0';
}

bool ValidCpf(std::string_view cpf) {
  if (cpf.size() != 11 || !AllDigits(cpf)) return false;
  if (std::all_of(cpf.begin(), cpf.end(), [&](char c) { return c == cpf[0]; })) return false;
  auto digit = [&](std::size_t length) {
    int sum = 0;
    // The weights fall to 2 at the last digit: from 10 for the first check digit, from 11 for the
    // second, which also covers the first.
    for (std::size_t i = 0; i < length; ++i) sum += (cpf[i] - '0') * static_cast<int>(length + 1 - i);
    int rest = sum % 11;
    return rest < 2 ? 0 : 11 - rest;
  };
  return digit(9) == cpf[9] - '0' && digit(10) == cpf[10] - '0';
}

AccessKey AccessKey::Split(std::string_view key) {
  AccessKey fields;
  // Any other length gives empty fields, so a caller comparing the model simply finds no match.
  if (key.size() != 44) return fields;
  std::string text(key);
  fields.cUF = text.substr(0, 2);
  fields.yearMonth = text.substr(2, 4);
  fields.cnpj = text.substr(6, 14);
  fields.model = text.substr(20, 2);
  fields.series = text.substr(22, 3);
  fields.number = text.substr(25, 9);
  fields.emissionType = text.substr(34, 1);
  fields.code = text.substr(35, 8);
  fields.digit = text.substr(43, 1);
  return fields;
}

}  // namespace fake_authority
