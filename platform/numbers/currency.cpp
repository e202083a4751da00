// Money as fixed point with four decimals: reading decimal text and doubles,
// writing and rounding.

#include "platform/numbers/currency.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "platform/numbers/number_format.h"
#include "platform/text/string_basics.h"

namespace velnor {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

constexpr std::int64_t kPowersOfTen[] = {1, 10, 100, 1000, 10000};

// The value of a decimal digit; above 9 for any other character.
unsigned DigitValue(char c) { return static_cast<unsigned char>(c) - static_cast<unsigned>('0'); }

// Integer and fraction digit runs to ten-thousandths; false when a run holds
// anything but digits, or out of range.
bool Compose(std::string_view integer, std::string_view fraction, bool negative,
             std::int64_t& raw) {
  const std::size_t kept = std::min<std::size_t>(fraction.size(), 4);
  std::int64_t tenThousandths = 0;
  for (std::size_t i = 0; i < kept; ++i) {
    const unsigned digit = DigitValue(fraction[i]);
    if (digit > 9) return false;
    tenThousandths = tenThousandths * 10 + digit;
  }
  tenThousandths *= kPowersOfTen[4 - kept];
  for (std::size_t i = kept; i < fraction.size(); ++i)
    if (DigitValue(fraction[i]) > 9) return false;
  // The fifth decimal rounds half away from zero.
  if (fraction.size() > 4 && fraction[4] >= '5') ++tenThousandths;
  // Up to 14 integer digits cannot leave the range.
  if (integer.size() <= 14) {
    std::int64_t small = 0;
    for (char c : integer) {
      const unsigned digit = DigitValue(c);
      if (digit > 9) return false;
      small = small * 10 + digit;
    }
    small = small * Currency::kScale + tenThousandths;
    raw = negative ? -small : small;
    return true;
  }
  __int128 value = 0;
  for (char c : integer) {
    const unsigned digit = DigitValue(c);
    if (digit > 9) return false;
    value = value * 10 + digit;
    if (value > kMax) return false;
  }
  value = value * Currency::kScale + tenThousandths;
  if (value > kMax) return false;
  raw = static_cast<std::int64_t>(negative ? -value : value);
  return true;
}

// "00" to "99", so that digits are written two at a time.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Puts the two digits of `value` (below 100) before `at`; returns their start.
char* PutTwoDigits(char* at, std::uint64_t value) {
  at -= 2;
  std::memcpy(at, kDigitPairs + 2 * value, 2);
  return at;
}

// Ten-thousandths of a double; false for NaN, an infinity or a value out of range.
bool RawOfDouble(double value, std::int64_t& raw) {
  if (!std::isfinite(value)) return false;
  const DecimalDigits d = RoundDecimal(value, 4);
  return Compose(d.integer, d.fraction, d.negative, raw);
}

}  // namespace

void RaiseCurrencyOutOfRange() { throw std::out_of_range("Número fora da faixa monetária"); }

Currency Currency::FromDouble(double value) {
  std::int64_t raw = 0;
  if (!RawOfDouble(value, raw)) RaiseCurrencyOutOfRange();
  return Currency(raw);
}

bool Currency::TryParse(std::string_view text, char decimalSeparator, Currency& out) {
  std::string_view t = text::TrimView(text);
  bool negative = false;
  if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
    negative = t[0] == '-';
    t.remove_prefix(1);
  }
  const std::size_t sep = t.find(decimalSeparator);
  const std::string_view integer = t.substr(0, sep);
  const std::string_view fraction =
      sep == std::string_view::npos ? std::string_view() : t.substr(sep + 1);
  if (integer.empty() && fraction.empty()) return false;
  std::int64_t raw = 0;
  if (!Compose(integer, fraction, negative, raw)) return false;
  out = Currency(raw);
  return true;
}

bool Currency::TryParseAnySeparator(std::string_view text, Currency& out) {
  const std::string_view trimmed = text::TrimView(text);
  std::size_t first = std::string::npos;
  std::size_t last = std::string::npos;
  for (std::size_t i = 0; i < trimmed.size(); ++i) {
    if (trimmed[i] != '.' && trimmed[i] != ',') continue;
    if (first == std::string::npos) first = i;
    last = i;
  }
  if (last == std::string::npos) return TryParse(trimmed, '.', out);
  // One separator alone is the decimal one: nothing to clean.
  if (first == last) return TryParse(trimmed, trimmed[last], out);
  const std::string t(trimmed);
  std::string cleaned;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (i == last)
      cleaned += '.';
    else if (t[i] != '.' && t[i] != ',')
      cleaned += t[i];
  }
  return TryParse(cleaned, '.', out);
}

std::string Currency::ToString(int decimals, char decimalSeparator) const {
  decimals = std::clamp(decimals, 0, 4);
  const auto step = static_cast<std::uint64_t>(kPowersOfTen[4 - decimals]);
  const bool negative = raw_ < 0;
  // Magnitude as unsigned, so the most negative value does not overflow.
  std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(raw_)
                                     : static_cast<std::uint64_t>(raw_);
  magnitude = (magnitude + step / 2) / step;
  const auto scale = static_cast<std::uint64_t>(kPowersOfTen[decimals]);
  // Written from the right: fraction digits, separator, whole digits, sign.
  char buffer[32];
  char* const end = buffer + sizeof buffer;
  char* at = end;
  if (decimals > 0) {
    std::uint64_t fraction = magnitude % scale;
    int left = decimals;
    for (; left >= 2; left -= 2, fraction /= 100) at = PutTwoDigits(at, fraction % 100);
    if (left > 0) *--at = static_cast<char>('0' + fraction % 10);
    *--at = decimalSeparator;
  }
  std::uint64_t whole = magnitude / scale;
  for (; whole >= 100; whole /= 100) at = PutTwoDigits(at, whole % 100);
  if (whole >= 10)
    at = PutTwoDigits(at, whole);
  else
    *--at = static_cast<char>('0' + whole);
  if (negative && magnitude != 0) *--at = '-';
  return std::string(at, end);
}

Currency Currency::Rounded(int decimals) const {
  const auto step = static_cast<std::uint64_t>(kPowersOfTen[4 - std::clamp(decimals, 0, 4)]);
  const bool negative = raw_ < 0;
  // As unsigned, as ToString: the largest magnitude plus half a step still fits.
  const std::uint64_t magnitude =
      (negative ? 0 - static_cast<std::uint64_t>(raw_) : static_cast<std::uint64_t>(raw_)) + step / 2;
  const std::uint64_t rounded = magnitude - magnitude % step;
  if (rounded > static_cast<std::uint64_t>(kMax)) RaiseCurrencyOutOfRange();
  const auto value = static_cast<std::int64_t>(rounded);
  return Currency(negative ? -value : value);
}

bool TryTextToCurrency(std::string_view text, char decimalSeparator, Currency& out) {
  if (Currency::TryParse(text, decimalSeparator, out)) return true;
  TFormatSettings fs;
  fs.DecimalSeparator = decimalSeparator;
  double value = 0;
  std::int64_t raw = 0;
  if (!TryTextToFloat(text, value, fs) || !RawOfDouble(value, raw)) return false;
  out = Currency::FromRaw(raw);
  return true;
}

}  // namespace velnor
