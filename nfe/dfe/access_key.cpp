/*
 * Composes the access key by appending fixed-width fields in order and closing with a check digit
 * over all of them. When the caller brings no numeric code, BuildAccessKey has GenerateRandomCode
 * draw one from a generator shared by the process. The overload with a RandomDraw lets the caller
 * supply the numbers instead. The two Format functions only lay out text for printing and check
 * nothing.
 */
#include "nfe/dfe/access_key.h"

#include <chrono>
#include <random>
#include <stdexcept>

#include "fiscal/time/time_zones.h"
#include "fiscal/validators/fiscal_rules.h"
#include "fiscal/validators/kesp_validador.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"
#include "platform/text/utf8.h"

namespace velnor {
namespace {

// The decimal number padded with zeros to the width, or its first `width` characters.
std::string Field(std::int64_t value, int width) {
  return PadLeft(std::to_string(value), width, U'0');
}

// Seeded once, on first use, from the clock.
std::mt19937& ProcessGenerator() {
  static std::mt19937 generator(static_cast<std::mt19937::result_type>(
      std::chrono::system_clock::now().time_since_epoch().count()));
  return generator;
}

std::int32_t DrawFromProcessGenerator(std::int32_t bound) {
  // The distribution includes both ends, hence bound - 1 to keep the bound itself out.
  std::uniform_int_distribution<std::int32_t> distribution(0, bound - 1);
  return distribution(ProcessGenerator());
}

}  // namespace

std::string BuildAccessKey(std::int32_t ufCode, std::string_view cnpjCpf, std::int32_t serie,
                           TDateTime dEmi, std::int32_t nNF, std::int32_t tpEmis,
                           std::int32_t cNF, std::int32_t modelo, std::int32_t optionalDigit) {
  // The order matters: -1 becomes 0 first so that the next line draws a code for it, and values
  // below -1 become 0 only afterwards, so that they stay zeros.
  if (cNF == -1) cNF = 0;
  if (cNF == 0) cNF = GenerateRandomCode(nNF, 8);
  if (cNF < -1) cNF = 0;

  std::string key = Field(ufCode, 2);
  // The date is adjusted for the state before year and month are taken, since the adjustment can
  // move it into another month.
  key += FormatDateTime("yymm", AdjustDateTimeForUF(ufCode, dEmi));
  key += PadLeft(KeepDigitsOnly(cnpjCpf), 14, U'0');
  key += Field(modelo, 2);
  key += Field(serie, 3);
  key += Field(nNF, 9);
  key += Field(tpEmis, 1);
  // Both branches add 8 characters, so the key has 2 + 4 + 14 + 2 + 3 + 9 + 1 + 8 = 43 before its
  // check digit.
  if (optionalDigit != kNoOptionalDigit) {
    key += Field(optionalDigit, 1);
    key += Field(cNF, 7);
  } else {
    key += Field(cNF, 8);
  }
  return key + CalculateModulo11Digit(key, 2, 9);
}

std::int32_t GenerateRandomCode(std::int32_t nNF, int length) {
  return GenerateRandomCode(nNF, length, &DrawFromProcessGenerator);
}

std::int32_t GenerateRandomCode(std::int32_t nNF, int length, const RandomDraw& draw) {
  // Nine nines still fit in 32 bits, ten would not.
  if (length < 1 || length > 9)
    throw std::out_of_range("Tamanho de código numérico inválido: " + std::to_string(length));
  std::int32_t bound = 0;
  // A length of 3 goes 9, 99, 999, so the default draw gives 0 to 998.
  for (int i = 0; i < length; ++i) bound = bound * 10 + 9;
  // There is no limit on attempts, so a supplied draw must sooner or later give an accepted
  // number.
  for (;;) {
    const std::int32_t candidate = draw(bound);
    if (IsAllowedRandomCode(candidate, nNF, length)) return candidate;
  }
}

std::string FormatAccessKey(std::string_view key) {
  const std::string digits = KeepDigitsOnly(key);
  std::string result;
  // The last group is shorter when the digits are not a multiple of four; no digits give an empty
  // text.
  for (std::size_t i = 0; i < digits.size(); i += 4) {
    if (i > 0) result += ' ';
    result += digits.substr(i, 4);
  }
  return result;
}

std::string FormatDocumentNumber(std::string_view number) {
  // Padding to nine ensures three full groups: "1234" becomes "000001234" and prints as
  // "000.001.234".
  const std::string nine = PadLeft(text::TrimView(number), 9, U'0');
  std::string result;
  for (std::size_t group = 0; group < 3; ++group) {
    if (group > 0) result += '.';
    result += text::MidChars(nine, group * 3, 3);
  }
  return result;
}

}  // namespace velnor
