#pragma once

// Money as fixed point with four decimals (an int64 of ten-thousandths), parsed
// straight from decimal text.

#include <compare>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace velnor {

// Raises std::out_of_range with "Número fora da faixa monetária".
[[noreturn]] void RaiseCurrencyOutOfRange();

// Sums, differences, negations, whole units and roundings whose result lies
// beyond the range (a magnitude above kMaxMagnitude) raise std::out_of_range
// (RaiseCurrencyOutOfRange): an amount never wraps.
class Currency {
 public:
  static constexpr std::int64_t kScale = 10000;
  // The largest magnitude a Currency holds.
  static constexpr double kMaxMagnitude = 922337203685477.5807;

  constexpr Currency() = default;
  static constexpr Currency FromRaw(std::int64_t raw) { return Currency(raw); }
  static constexpr Currency FromInteger(std::int64_t units) {
    std::int64_t raw = 0;
    const bool overflowed = __builtin_mul_overflow(units, kScale, &raw);
    return Currency(InRange(overflowed, raw));
  }
  // Rounded half away from zero at the fourth decimal of the shortest decimal form.
  // Raises std::out_of_range for NaN, an infinity or a value beyond the range.
  static Currency FromDouble(double value);

  // Sign, digits and one decimal separator; more than four decimals round half away
  // from zero. Blanks around it are allowed. False when not a number or out of range.
  static bool TryParse(std::string_view text, char decimalSeparator, Currency& out);
  // Either "." or ",": the last one is the decimal separator, earlier ones group
  // thousands ("1.234,56", "1,234.56"); a single one is always decimal.
  static bool TryParseAnySeparator(std::string_view text, Currency& out);

  constexpr std::int64_t Raw() const { return raw_; }
  double ToDouble() const { return static_cast<double>(raw_) / kScale; }
  // Rounded half away from zero to `decimals` (0 to 4), without grouping.
  std::string ToString(int decimals = 2, char decimalSeparator = '.') const;
  // The value ToString(decimals) writes; raises when that leaves the range
  // (the largest amounts rounded up).
  Currency Rounded(int decimals) const;

  constexpr Currency operator-() const { return Difference(0, raw_); }
  constexpr Currency operator+(Currency o) const { return Sum(raw_, o.raw_); }
  constexpr Currency operator-(Currency o) const { return Difference(raw_, o.raw_); }
  constexpr Currency& operator+=(Currency o) { return *this = *this + o; }
  constexpr Currency& operator-=(Currency o) { return *this = *this - o; }
  constexpr auto operator<=>(const Currency&) const = default;

 private:
  constexpr explicit Currency(std::int64_t raw) : raw_(raw) {}
  // The raw value of a result; raises when it overflowed or lies beyond the range.
  static constexpr std::int64_t InRange(bool overflowed, std::int64_t raw) {
    if (overflowed || raw == std::numeric_limits<std::int64_t>::min()) RaiseCurrencyOutOfRange();
    return raw;
  }
  static constexpr Currency Sum(std::int64_t a, std::int64_t b) {
    std::int64_t raw = 0;
    const bool overflowed = __builtin_add_overflow(a, b, &raw);
    return Currency(InRange(overflowed, raw));
  }
  static constexpr Currency Difference(std::int64_t a, std::int64_t b) {
    std::int64_t raw = 0;
    const bool overflowed = __builtin_sub_overflow(a, b, &raw);
    return Currency(InRange(overflowed, raw));
  }
  std::int64_t raw_ = 0;
};

// Decimal text as Currency::TryParse reads it, or a number in exponent form
// ("1E3"); false when it is neither or lies beyond the Currency range.
bool TryTextToCurrency(std::string_view text, char decimalSeparator, Currency& out);

}  // namespace velnor
