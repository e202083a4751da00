/*
 * Turns decimals, currency, integers and dates into INI text and back. Both decimal readers start
 * from SplitDecimal, which reduces the text to a sign, digits and a point position; ParseDecimal
 * builds a double from these, ParseCurrency a count of ten-thousandths. Both FormatDecimal
 * overloads build their text through Positional, which drops needless zeros and sets the decimal
 * separator. The number readers give nothing for malformed or out-of-range text, whereas
 * ParseDateTime only evens out its text and leaves the judgement to StrToDateTime.
 */
#include "exchange/ini_values.h"

#include <charconv>
#include <cstdlib>
#include <limits>

#include "platform/base/errors.h"
#include "platform/text/string_basics.h"
#include "platform/time/date_time_reading.h"

namespace velnor::exchange {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A number split into its digits, where the decimal point falls among them and
// its sign.
struct DecimalText {
  bool negative = false;
  std::string digits;
  // "12,5" gives digits "125" and point 2; "1e-3" gives digits "1" and point -2, that is 0,001.
  long point = 0;  // digits before the decimal point; may lie outside the digits
};

// Sign, digits with "," or "." marks (the last one decimal) and an exponent.
std::optional<DecimalText> SplitDecimal(std::string_view text) {
  std::string_view s = text::TrimView(text);
  DecimalText out;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    out.negative = s[0] == '-';
    s.remove_prefix(1);
  }
  std::string_view mantissa = s, exponent;
  if (const auto e = s.find_first_of("eE"); e != std::string_view::npos) {
    mantissa = s.substr(0, e);
    exponent = s.substr(e + 1);
    if (exponent.empty()) return std::nullopt;
  }
  const auto mark = mantissa.find_last_of(".,");
  // Grouping marks and an exponent exclude each other: "1.234,5e2" is refused, "1.5e2" passes.
  if (mark != std::string_view::npos && !exponent.empty() &&
      mantissa.find_first_of(".,") != mark)
    return std::nullopt;
  bool anyDigit = false;
  for (std::size_t i = 0; i < mantissa.size(); ++i) {
    const char c = mantissa[i];
    if (IsDigit(c)) {
      out.digits += c;
      anyDigit = true;
    } else if (c != '.' && c != ',') {
      return std::nullopt;
    }
    // The digits collected up to the last mark are the integer part: "1.234,56" gives "123456"
    // with point 4, ",5" gives point 0.
    if (i == mark) out.point = static_cast<long>(out.digits.size());
  }
  if (!anyDigit) return std::nullopt;
  if (mark == std::string_view::npos) out.point = static_cast<long>(out.digits.size());
  if (!exponent.empty()) {
    int shift = 0;
    const char* first = exponent.data();
    // from_chars takes no leading plus; for "1e+" the range is then empty and the conversion
    // fails.
    if (*first == '+') ++first;
    const char* last = exponent.data() + exponent.size();
    const auto [end, error] = std::from_chars(first, last, shift);
    if (error != std::errc() || end != last) return std::nullopt;
    // With a zero mantissa raw never reaches its limit in ParseCurrency, so only this bound keeps
    // the digit loop there short: "0e400" takes 405 rounds.
    if (shift > 400 || shift < -400) return std::nullopt;
    out.point += shift;
  }
  return out;
}

std::string_view StripTrailingZeros(std::string_view fraction) {
  while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
  return fraction;
}

// Sign, integer digits and fraction digits as positional text.
std::string Positional(bool negative, std::string integer, std::string_view fraction,
                       const TFormatSettings& fs) {
  const auto lead = integer.find_first_not_of('0');
  integer = lead == std::string::npos ? "0" : integer.substr(lead);
  fraction = StripTrailingZeros(fraction);
  // A negative value whose digits are all zero loses its sign, so "-0" is not written.
  const bool zero = integer == "0" && fraction.empty();
  std::string out = negative && !zero ? "-" : "";
  out += integer;
  if (!fraction.empty()) {
    out += fs.DecimalSeparator;
    out += fraction;
  }
  return out;
}

}  // namespace

std::string FormatDecimal(double value, const TFormatSettings& fs) {
  // Only NaN differs from itself; it is written like zero.
  if (value == 0 || value != value) return "0";
  char buffer[64];
  // d.dddddddddddddde±x: 15 significant digits.
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
  if (error != std::errc()) return "0";
  const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  const auto e = text.find('e');
  const bool negative = text[0] == '-';
  std::string digits;
  for (char c : text.substr(0, e))
    if (IsDigit(c)) digits += c;
  const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  // The mantissa has one digit before its point, hence the 1. 1234.5 has exponent 3 and point 4,
  // giving "1234" and "5"; 0.05 has exponent -2 and point -1, so one zero goes before the digits
  // and the fraction is "05".
  const long point = 1L + exponent;
  if (point <= 0) {
    return Positional(negative, "0", std::string(static_cast<std::size_t>(-point), '0') + digits, fs);
  }
  if (static_cast<std::size_t>(point) >= digits.size()) {
    digits.append(static_cast<std::size_t>(point) - digits.size(), '0');
    return Positional(negative, digits, "", fs);
  }
  return Positional(negative, digits.substr(0, static_cast<std::size_t>(point)),
                    std::string_view(digits).substr(static_cast<std::size_t>(point)), fs);
}

std::string FormatDecimal(Currency value, const TFormatSettings& fs) {
  const std::int64_t raw = value.Raw();
  // Negated as unsigned, because the lowest 64-bit value has no positive counterpart in the signed
  // type.
  const std::uint64_t magnitude =
      raw < 0 ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
  std::string fraction = std::to_string(magnitude % 10000);
  // to_string drops leading zeros: raw 10050 leaves 50, which must become "0050" to read 1,005 and
  // not 1,5.
  fraction.insert(0, 4 - fraction.size(), '0');
  return Positional(raw < 0, std::to_string(magnitude / 10000), fraction, fs);
}

std::optional<double> ParseDecimal(std::string_view text) {
  const auto split = SplitDecimal(text);
  if (!split) return std::nullopt;
  // The digits become a whole number with an exponent that puts the point back: "12,5" is
  // converted as "125e-1", independent of the locale.
  std::string plain = split->digits + "e" + std::to_string(split->point - static_cast<long>(split->digits.size()));
  double value = 0;
  const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (error != std::errc() || end != plain.data() + plain.size()) return std::nullopt;
  return split->negative ? -value : value;
}

std::optional<Currency> ParseCurrency(std::string_view text) {
  const auto split = SplitDecimal(text);
  if (!split) return std::nullopt;
  const std::string& digits = split->digits;
  // The digit at position i counts 10^(point - 1 - i); keep those down to 10^-4.
  const long kept = split->point + 4;
  unsigned __int128 raw = 0;
  const auto limit = static_cast<unsigned __int128>(std::numeric_limits<std::int64_t>::max());
  for (long i = 0; i < kept; ++i) {
    // Positions past the last digit count as zero: "10,5" has point 2 and kept 6, so 105 is filled
    // up to 105000.
    const int digit = i >= 0 && i < static_cast<long>(digits.size()) ? digits[i] - '0' : 0;
    if (i < 0) continue;
    raw = raw * 10 + static_cast<unsigned>(digit);
    if (raw > limit) return std::nullopt;
  }
  // Rounding on the rest: nearest, ties to even.
  const std::size_t restStart = kept < 0 ? 0 : static_cast<std::size_t>(kept);
  if (restStart < digits.size() && kept >= 0) {
    const int first = digits[restStart] - '0';
    const bool more = digits.find_first_not_of('0', restStart + 1) != std::string::npos;
    // "0,00025" stays at 2 and "0,00035" goes to 4, both to the even neighbour; "0,000251" goes to
    // 3, as more follows the 5.
    if (first > 5 || (first == 5 && (more || raw % 2 == 1))) ++raw;
  } else if (kept < 0) {
    raw = 0;  // below half of the last kept digit
  }
  // Rounding up can carry raw just past the limit, so it is checked again.
  if (raw > limit) return std::nullopt;
  const auto value = static_cast<std::int64_t>(raw);
  return Currency::FromRaw(split->negative ? -value : value);
}

namespace {

// The text trimmed, its sign taken off and told.
std::string_view Unsigned(std::string_view text, bool& negative) {
  std::string_view s = text::TrimView(text);
  negative = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  return s;
}

}  // namespace

std::optional<std::int64_t> ParseLongInteger(std::string_view text) {
  bool negative = false;
  const std::string_view s = Unsigned(text, negative);
  std::uint64_t value = 0;
  // An unsigned target accepts no sign, so a second one as in "--5" fails here.
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (s.empty() || error != std::errc() || end != s.data() + s.size()) return std::nullopt;
  // The negative side reaches one further; 0 - value wraps to the right bits even for that last
  // value.
  const std::uint64_t bound = negative ? 9223372036854775808ull : 9223372036854775807ull;
  if (value > bound) return std::nullopt;
  return negative ? static_cast<std::int64_t>(0 - value) : static_cast<std::int64_t>(value);
}

std::optional<std::int32_t> ParseInteger(std::string_view text) {
  bool negative = false;
  std::string_view s = Unsigned(text, negative);
  int base = 10;
  // A bare "0x" stays decimal and fails at its "x".
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  if (s.empty()) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value, base);
  if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
  // Hexadecimal fills all 32 bits ("0xFFFFFFFF" is -1); decimal keeps the range.
  if (base == 16) {
    if (value > 0xFFFFFFFFull) return std::nullopt;
    const auto bits = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    return negative ? -bits : bits;
  }
  const std::uint64_t bound = negative ? 2147483648ull : 2147483647ull;
  if (value > bound) return std::nullopt;
  return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(value)
                                            : static_cast<std::int64_t>(value));
}

std::string FormatDate(TDateTime value, const TFormatSettings& fs) {
  // Qualified, because the FormatDateTime of this namespace takes no format text and hides the
  // outer one.
  return velnor::FormatDateTime(fs.ShortDateFormat, value, fs);
}

std::string FormatDateTime(TDateTime value, const TFormatSettings& fs) {
  return DateTimeToStr(value, fs);
}

TDateTime ParseDateTime(std::string_view text, const TFormatSettings& fs) {
  std::string s = text::Trim(text);
  if (s.empty() || s == "0") return 0;
  // The zone goes before the separators are replaced, since its "-" and ":" would be changed too.
  // The clock time is not shifted: "10:20:30-03:00" becomes "10:20:30".
  if (s.back() == 'Z' || s.back() == 'z') {
    s.pop_back();
  } else if (s.size() > 6 && (s[s.size() - 6] == '+' || s[s.size() - 6] == '-') &&
             IsDigit(s[s.size() - 5]) && IsDigit(s[s.size() - 4]) && s[s.size() - 3] == ':' &&
             IsDigit(s[s.size() - 2]) && IsDigit(s[s.size() - 1])) {
    s.resize(s.size() - 6);
  }
  for (char& c : s) {
    if (c == '.' || c == '-' || c == '/') c = fs.DateSeparator;
    else if (c == ':') c = fs.TimeSeparator;
  }
  return StrToDateTime(s, fs);
}

}  // namespace velnor::exchange
