/*
 * Judges item codes by their length, characters, year and check digits, and answers false for one
 * that does not fit. The year checks compare with the clock at the time of the call, so the same
 * code can pass now and fail in a later year. The helpers expect digits: the validators test or
 * filter the text before they pass it on.
 */
#include "nfe/dfe/item_code_validators.h"

#include <string>

#include "fiscal/validators/kesp_validador.h"
#include "platform/text/text_utils.h"
#include "platform/time/clock.h"

namespace velnor {
namespace {

// The digits as a number; the caller has checked they are digits.
int NumberOf(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

int CurrentTwoDigitYear() { return DecodeDateTime(Now()).year % 100; }

// With a current year of 25 and a spread of 1, the years 24 to 26 pass.
bool YearWithin(std::string_view digits, int spread) {
  const int year = NumberOf(digits.substr(0, 2));
  const int current = CurrentTwoDigitYear();
  return year >= current - spread && year <= current + spread;
}

// The digit at `position` (0-based) is the modulo-11 check digit of the digits before it.
bool CheckDigitHolds(const std::string& digits, std::size_t position, int lastWeight) {
  return CalculateModulo11Digit(digits.substr(0, position), 1, lastWeight) ==
         digits.substr(position, 1);
}

}  // namespace

bool ValidateExportRegistrationNumber(std::string_view nRE) {
  if (nRE.empty() || nRE == "000000000000") return true;
  if (nRE.size() != 12 || !IsDigitsOnly(nRE)) return false;
  // Three digits cannot exceed 999, so in effect only 000 is refused here.
  const int number = NumberOf(nRE.substr(9, 3));
  return YearWithin(nRE, 1) && number >= 1 && number <= 999;
}

bool ValidateDrawbackNumber(std::string_view nDraw) {
  std::string digits = KeepDigitsOnly(nDraw);
  // Dropping the first two of eleven digits puts the two-digit year in front: 20250012345 becomes
  // 250012345.
  if (digits.size() == 11) digits = digits.substr(2);
  if (digits.size() != 9 || !YearWithin(digits, 2)) return false;
  return CalculateModulo11Digit(digits.substr(0, 8), 2, 9) == digits.substr(8, 1);
}

bool ValidateRecopiNumber(std::string_view nRECOPI) {
  const std::string digits = KeepDigitsOnly(nRECOPI);
  // The second check digit is computed over the first 19 digits, the first check digit included.
  return digits.size() == 20 && CheckDigitHolds(digits, 18, 18) && CheckDigitHolds(digits, 19, 19);
}

bool ValidateNveCode(std::string_view NVE) {
  if (NVE.size() != 6) return false;
  return IsAsciiLetter(static_cast<unsigned char>(NVE[0])) &&
         IsAsciiLetter(static_cast<unsigned char>(NVE[1])) && IsDigitsOnly(NVE.substr(2));
}

}  // namespace velnor
