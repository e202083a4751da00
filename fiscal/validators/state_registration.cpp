/*
 * Checks a Brazilian state registration against the rules of its UF, driven by a table of layouts
 * rather than code per state. CheckStateRegistration screens the characters, picks a layout,
 * expands it into a Config, lets the layout's adjustment alter both registration and Config, and
 * right-aligns the result in a fixed-width field. CheckAgainstConfig then tests length, each
 * position and the check digits, stopping at the first failure. Pattern entries and weight columns
 * both count from the right end, so the right alignment must hold. An empty message means valid,
 * so a step writes one only to reject.
 */
#include "fiscal/validators/state_registration.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <vector>

#include "fiscal/validators/kesp_validador.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"
#include "platform/text/utf8.h"

namespace velnor {
namespace {

// The longest layouts, those of PE and RO, have 14 places. Shorter registrations leave blanks on
// the left of the field.
constexpr int kFieldWidth = 14;

// Weight rows 1 to 14; column 1 weighs the rightmost character of the 14-place field.
constexpr int kWeights[14][kFieldWidth] = {
    {0, 2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 4, 5, 6},
    {0, 0, 2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 4, 5},
    {2, 0, 3, 4, 5, 6, 7, 8, 9, 2, 3, 4, 5, 6},
    {0, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0, 0, 0},
    {0, 2, 3, 4, 5, 6, 7, 0, 0, 8, 9, 0, 0, 0},
    {0, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4, 5},
    {0, 2, 3, 4, 5, 6, 7, 2, 3, 4, 5, 6, 7, 8},
    {0, 0, 2, 3, 4, 5, 6, 7, 2, 3, 4, 5, 6, 7},
    {0, 0, 2, 1, 2, 1, 2, 1, 2, 1, 1, 2, 1, 0},
    {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 2, 3, 0},
    {0, 0, 0, 0, 10, 8, 7, 6, 5, 4, 3, 1, 0, 0},
    {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 2, 3, 0, 0},
    {0, 0, 2, 3, 4, 5, 6, 7, 8, 3, 4, 5, 6, 7},
};

// How one check digit is computed. Routine letters: "A" adds the tens of every
// product, "B" multiplies the sum by 10, "C" adds 5 + 4 x (digit for 11) (the
// first of them present acts), "E" takes modulus - remainder, "D" the plain remainder.
struct DigitRule {
  // Views a string literal, so rules can be copied and reassigned without owning any text.
  std::string_view routine;
  int modulus = 0;
  int row = 0;  // 0: no such digit
};

// Working copy of one layout, built per call so that an adjustment can change it while the table
// stays constant. Length 0 means no layout was found.
struct Config {
  int length = 0;
  // Entry 0 for the rightmost character of the field, 13 for the leftmost.
  std::array<std::string, kFieldWidth> pattern;
  DigitRule first{"E", 11, 1};
  DigitRule second{"", 0, 0};
  // Replaces a result of 11, which "E" gives with modulus 11 when the remainder is 0.
  int digitFor11 = 0;
  // Replaces a result of 10, as from "E" with modulus 11 and remainder 1, or modulus 10 and
  // remainder 0. MakeConfig leaves it at 0 and only AdjustGO changes it.
  int digitFor10 = 0;
};

// Changes some UFs make to the registration or their configuration.
using Adjustment = void (*)(std::string& registration, Config& config, std::string& message);

enum class When { kAlways, kLength, kFirstCharP };

// One UF's configuration. The pattern lists the positions from left to right:
// "d" a digit, "dN" N digits, "X" the first and "Y" the second check digit,
// "{a,b}" one of the listed characters, "[a-b]" a character in the range, any
// other token that very character.
struct StateLayout {
  std::string_view uf;
  When when;
  // Read only under kLength; the other entries carry 0.
  int whenLength;
  int length;
  std::string_view pattern;
  DigitRule first;
  DigitRule second;
  int digitFor11;
  Adjustment adjust;
};

// Splits AP into three bands. Below 030170010 routine "C" adds 5 to the sum; up to 030190229 it
// adds 9 and a result of 11 becomes 1; from 030190230 on, "E" replaces "CE" and nothing is added.
// The comparisons are on text, which orders nine-digit strings as numbers.
void AdjustAP(std::string& registration, Config& config, std::string&) {
  if (registration >= "030170010" && registration <= "030190229") config.digitFor11 = 1;
  if (registration >= "030190230") config.first.routine = "E";
}

void AdjustBA(std::string& registration, Config& config, std::string&) {
  // The fill must come before the modulus is chosen: an eight-digit 12345678 becomes 012345678, so
  // index 1 holds its original first digit. For a nine-digit registration index 1 is the second
  // digit.
  if (registration.size() < 9) registration = PadLeft(registration, 9, U'0');
  const int modulus = std::string_view("0123458").find(registration[1]) != std::string_view::npos
                          ? 10
                          : 11;
  // Both check digits share the modulus. With 10, a remainder of 0 gives 10 under "E" and ends as
  // digitFor10.
  config.first.modulus = modulus;
  config.second.modulus = modulus;
}

void AdjustGO(std::string& registration, Config& config, std::string& message) {
  int prefix = 0;
  const std::string_view head = std::string_view(registration).substr(0, 2);
  if (std::from_chars(head.data(), head.data() + head.size(), prefix).ptr !=
      head.data() + head.size())
    prefix = 0;
  // The pattern only demands a leading 1 or 2, so a prefix such as 15 is caught here. The message
  // survives CheckAgainstConfig when all its tests pass, and is replaced by the later one when a
  // test fails.
  if (prefix != 10 && prefix != 11 && (prefix < 20 || prefix > 29))
    message = "Prefixo IE Inválido 10 ou 11 / 20 a 29";
  // Inside this range a computed 10 becomes check digit 1; outside it stays 0.
  if (registration >= "101031050" && registration <= "101199979") config.digitFor10 = 1;
}

void AdjustMT(std::string& registration, Config&, std::string&) {
  // Nine characters gain two leading zeros to fit the 11-place layout. Other lengths are left as
  // they are for the length test.
  if (registration.size() == 9) registration = PadLeft(registration, 11, U'0');
}

constexpr DigitRule kNone{"", 0, 0};
constexpr DigitRule kE1{"E", 11, 1};

// A UF with several entries takes the first whose condition holds.
constexpr StateLayout kLayouts[] = {
    {"AC", When::kLength, 9, 9, "0 1 d6 X", kE1, kNone, 0, nullptr},
    {"AC", When::kAlways, 0, 13, "0 1 d9 X Y", {"E", 11, 2}, kE1, 0, nullptr},
    {"AL", When::kAlways, 0, 9, "2 4 d6 X", {"BD", 11, 1}, kNone, 0, nullptr},
    {"AP", When::kAlways, 0, 9, "0 3 d6 X", {"CE", 11, 1}, kNone, 0, AdjustAP},
    {"AM", When::kAlways, 0, 9, "d8 X", kE1, kNone, 0, nullptr},
    {"BA", When::kAlways, 0, 9, "d7 Y X", {"E", 11, 2}, {"E", 11, 3}, 0, AdjustBA},
    {"CE", When::kAlways, 0, 9, "0 d7 X", kE1, kNone, 0, nullptr},
    {"DF", When::kAlways, 0, 13, "0 {7,8} d9 X Y", {"E", 11, 2}, kE1, 0, nullptr},
    {"ES", When::kAlways, 0, 9, "d8 X", kE1, kNone, 0, nullptr},
    {"GO", When::kAlways, 0, 9, "{1,2} d7 X", kE1, kNone, 0, AdjustGO},
    {"MA", When::kAlways, 0, 9, "1 2 d6 X", kE1, kNone, 0, nullptr},
    {"MT", When::kAlways, 0, 11, "d10 X", kE1, kNone, 0, AdjustMT},
    {"MS", When::kAlways, 0, 9, "2 8 d6 X", kE1, kNone, 0, nullptr},
    {"MG", When::kAlways, 0, 13, "d11 X Y", {"AE", 10, 10}, {"E", 11, 11}, 0, nullptr},
    {"PA", When::kAlways, 0, 9, "1 5 d6 X", kE1, kNone, 0, nullptr},
    {"PB", When::kAlways, 0, 9, "1 6 d6 X", kE1, kNone, 0, nullptr},
    {"PR", When::kAlways, 0, 10, "d8 X Y", {"E", 11, 9}, {"E", 11, 8}, 0, nullptr},
    {"PE", When::kLength, 14, 14, "1 8 [1-9] d10 X", {"E", 11, 7}, kNone, 1, nullptr},
    {"PE", When::kAlways, 0, 9, "d7 X Y", {"E", 11, 14}, {"E", 11, 7}, 0, nullptr},
    {"PI", When::kAlways, 0, 9, "1 9 d6 X", kE1, kNone, 0, nullptr},
    {"RJ", When::kAlways, 0, 8, "{1,7,8,9} d6 X", {"E", 11, 8}, kNone, 0, nullptr},
    {"RN", When::kLength, 9, 9, "2 0 d6 X", {"BD", 11, 1}, kNone, 0, nullptr},
    {"RN", When::kAlways, 0, 10, "2 0 d7 X", {"BD", 11, 11}, kNone, 0, nullptr},
    {"RS", When::kAlways, 0, 10, "d9 X", kE1, kNone, 0, nullptr},
    {"RO", When::kLength, 9, 9, "[1-9] d7 X", {"E", 11, 4}, kNone, 1, nullptr},
    {"RO", When::kAlways, 0, 14, "d13 X", kE1, kNone, 1, nullptr},
    {"RR", When::kAlways, 0, 9, "2 4 d6 X", {"D", 9, 5}, kNone, 0, nullptr},
    {"SC", When::kAlways, 0, 9, "d8 X", kE1, kNone, 0, nullptr},
    {"SE", When::kAlways, 0, 9, "d8 X", kE1, kNone, 0, nullptr},
    {"SP", When::kFirstCharP, 0, 13, "P d8 X d3", {"D", 11, 12}, kNone, 0, nullptr},
    {"SP", When::kAlways, 0, 12, "d8 X d2 Y", {"D", 11, 12}, {"D", 11, 13}, 0, nullptr},
    {"TO", When::kLength, 11, 11, "2 9 {0,9} {1,2,3,9} d6 X", {"E", 11, 6}, kNone, 0, nullptr},
    {"TO", When::kAlways, 0, 9, "d8 X", kE1, kNone, 0, nullptr},
};

// Returns a pointer into the constant table, or null when no entry fits. Order matters: an entry
// with a condition must stand before the kAlways entry of the same UF, which would otherwise hide
// it.
const StateLayout* FindLayout(std::string_view uf, std::string_view registration) {
  for (const StateLayout& layout : kLayouts) {
    if (layout.uf != uf) continue;
    switch (layout.when) {
      case When::kAlways: return &layout;
      case When::kLength:
        if (registration.size() == static_cast<std::size_t>(layout.whenLength)) return &layout;
        break;
      case When::kFirstCharP:
        // Needs a non-empty registration, which the character screening in CheckStateRegistration
        // guarantees.
        if (registration.front() == 'P') return &layout;
        break;
    }
  }
  return nullptr;
}

// The pattern's entries from left to right.
std::vector<std::string> ExpandPattern(std::string_view pattern) {
  std::vector<std::string> entries;
  std::size_t pos = 0;
  while (pos < pattern.size()) {
    std::size_t end = pattern.find(' ', pos);
    if (end == std::string_view::npos) end = pattern.size();
    const std::string_view token = pattern.substr(pos, end - pos);
    pos = end + 1;
    if (token.front() == 'd') {
      const int count = token.size() > 1 ? std::stoi(std::string(token.substr(1))) : 1;
      entries.insert(entries.end(), count, "0-9");
    } else if (token == "X") {
      entries.emplace_back("DVX");
    } else if (token == "Y") {
      entries.emplace_back("DVY");
    } else if (token.front() == '{' || token.front() == '[') {
      // Dropping the brackets leaves "7,8" or "1-9"; MatchesEntry tells the two apart by the comma
      // or the hyphen.
      entries.emplace_back(token.substr(1, token.size() - 2));
    } else {
      entries.emplace_back(token);
    }
  }
  return entries;
}

Config MakeConfig(const StateLayout& layout) {
  Config config;
  config.length = layout.length;
  const std::vector<std::string> entries = ExpandPattern(layout.pattern);
  // Reverses the order, so that index 0 is the rightmost place. For "d8 X", "DVX" lands at 0, the
  // digits at 1 to 8, and 9 to 13 stay empty to match the blanks.
  for (std::size_t i = 0; i < entries.size() && i < config.pattern.size(); ++i)
    config.pattern[i] = entries[entries.size() - 1 - i];
  config.first = layout.first;
  config.second = layout.second;
  config.digitFor11 = layout.digitFor11;
  return config;
}

// Check-digit places accept any digit here; their values are compared later, once the whole shape
// has matched.
bool MatchesEntry(char c, std::string_view entry) {
  if (entry.empty()) return c == ' ';
  if (entry == "DVX" || entry == "DVY") return IsAsciiDigit(static_cast<unsigned char>(c));
  if (entry.find(',') != std::string_view::npos) {
    // Choices are single characters parted by commas, so they sit at the even indexes.
    for (std::size_t i = 0; i < entry.size(); i += 2)
      if (entry[i] == c) return true;
    return false;
  }
  if (entry.find('-') != std::string_view::npos && entry.size() >= 3)
    return c >= entry[0] && c <= entry[2];
  return entry.size() == 1 && entry[0] == c;
}

// Weighs the digits and reduces the sum to one check digit. rule.row must be 1 to 14, so a rule
// with row 0 must not get here. For 123456789 with row 1, modulus 11 and "E", the sum is 156, the
// remainder 2 and the digit 11 - 2 = 9. The last 9 itself counts nothing, as column 1 weighs 0.
int ComputeDigit(std::string_view field, const DigitRule& rule, const Config& config) {
  const auto has = [&](char letter) { return rule.routine.find(letter) != std::string_view::npos; };
  int sum = 0;
  int tens = 0;
  for (int position = 0; position < kFieldWidth; ++position) {
    const char c = field[position];
    // Skips the blanks on the left and the leading P; their columns still count, so the other
    // digits keep their weights.
    if (!IsAsciiDigit(static_cast<unsigned char>(c))) continue;
    const int column = kFieldWidth - position;  // 1 = rightmost
    const int product = (c - '0') * kWeights[rule.row - 1][column - 1];
    sum += product;
    tens += product / 10;
  }
  // With "A" and modulus 10, adding the tens amounts to summing the digits of each product: 14
  // counts as 15, which leaves 5, the same as 1 + 4.
  if (has('A'))
    sum += tens;
  else if (has('B'))
    sum *= 10;
  else if (has('C'))
    sum += 5 + 4 * config.digitFor11;

  // With "B" and "D" the remainder of ten times the sum is taken directly: a sum of 15 gives 150,
  // which leaves 7 with modulus 11.
  int digit = sum % rule.modulus;
  if (has('E')) digit = rule.modulus - digit;
  if (digit == 10) digit = config.digitFor10;
  if (digit == 11) digit = config.digitFor11;
  return digit;
}

std::string Format(const char* format, int a, int b) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, format, a, b);
  return buffer;
}

// Steps after the UF's configuration: size, shape and check digits.
void CheckAgainstConfig(std::string& field, const std::string& registration, const Config& config,
                        bool showDigit, StateRegistrationCheck& result) {
  const int length = static_cast<int>(registration.size());
  // Runs before the field is read: once the length equals a layout's, the registration fits the
  // field whole. The test for 0 rejects the case without a layout even when the registration is
  // empty too.
  if (config.length == 0 || length != config.length) {
    result.message =
        Format("Tamanho inválido: Esperado %d caracteres, mas foram digitados somente %d "
               "caracteres.",
               config.length, length);
    return;
  }

  char givenX = 0;
  char givenY = 0;
  // Walks the field from left to right while i counts down to the rightmost place. Both check
  // characters are collected first, because BA places the second digit before the first.
  for (int i = kFieldWidth - 1; i >= 0; --i) {
    const char c = field[kFieldWidth - 1 - i];
    const std::string& entry = config.pattern[i];
    if (!MatchesEntry(c, entry)) {
      // length - i is the position counted from 1 at the left of the registration, blanks
      // excluded: with length 9, i = 8 gives 1.
      result.message = "Dígito " + std::to_string(length - i) + " deveria ser " + entry + " ";
      return;
    }
    if (entry == "DVX") givenX = c;
    if (entry == "DVY") givenY = c;
  }

  // Stores the computed digit before comparing, so result.digit holds the expected value after a
  // failure as well.
  const auto checkDigit = [&](const DigitRule& rule, char given) {
    result.digit = std::to_string(ComputeDigit(field, rule, config));
    if (result.digit == std::string(1, given)) return true;
    result.message = "Dígito verificador inválido.";
    if (showDigit) result.message += ".. Calculado: " + result.digit;
    return false;
  };
  if (!checkDigit(config.first, givenX)) return;
  // The second digit's weights include the first digit as given, so it is computed only after that
  // one has proved right. A failure is already in the message, hence the unused result.
  if (config.second.row != 0) checkDigit(config.second, givenY);
}

}  // namespace

StateRegistrationCheck CheckStateRegistration(std::string_view registration, std::string_view uf,
                                              bool adjustLength, bool showDigit) {
  StateRegistrationCheck result;
  result.registration = registration;
  // An exempt taxpayer passes with an empty message, even without a UF, so this stands before the
  // UF tests.
  if (text::Trim(text::UpperCase(registration)) == "ISENTO") return result;

  if (uf.empty()) {
    result.message = "Informe a UF no campo Complemento";
    return result;
  }
  result.message = CheckStateAcronym(uf);
  if (!result.message.empty()) return result;

  // The size test comes first because front() and substr(1) rely on it. A leading P gets through
  // for any UF here; outside the SP layout for it, the pattern refuses it.
  const bool shapeOk = registration.size() >= 2 &&
                       (registration.front() == 'P' ||
                        IsAsciiDigit(static_cast<unsigned char>(registration.front()))) &&
                       IsDigitsOnly(registration.substr(1));
  if (!shapeOk) {
    result.message = "Caracteres inválidos na Inscrição Estadual";
    return result;
  }

  std::string tested(registration);
  Config config;
  if (const StateLayout* layout = FindLayout(uf, tested)) {
    config = MakeConfig(*layout);
    // Must follow MakeConfig, whose values it overrides, and precede the padding, since BA and MT
    // may lengthen the registration.
    if (layout->adjust) layout->adjust(tested, config, result.message);
  }
  if (adjustLength) tested = PadLeft(tested, config.length, U'0');

  std::string field = PadLeft(tested, kFieldWidth, U' ');
  CheckAgainstConfig(field, tested, config, showDigit, result);

  // Trimming removes the alignment blanks but keeps zeros added on the left, so the caller sees
  // the registration that was tested.
  result.registration = text::Trim(field);
  if (!result.message.empty())
    result.message = "Insc.Estadual inválida para " + std::string(uf) + " " + result.message;
  return result;
}

}  // namespace velnor
