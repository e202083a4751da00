/*
 * Converts numbers to and from text with separators given by the caller or fixed here. Parsing
 * first reduces the text to one decimal separator and then hands it to TextToFloat; formatting
 * picks a mask, mostly through BuildDecimalMask, and may then rewrite the separators of the
 * result. No state is kept between calls.
 */
#include "fiscal/codes/number_utils.h"

#include <array>
#include <cmath>

#include "platform/numbers/number_format.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"

namespace velnor {

int PosInByteString(std::string_view sub, std::string_view bytes, int start) {
  if (sub.empty() || bytes.empty() || start < 1) return 0;
  // Offsets are 0-based inside and 1-based outside: "c" in "abcabc" from start 4 is searched from
  // offset 3, found at 5 and returned as 6. A start past the end finds nothing and gives 0.
  const std::size_t pos = bytes.find(sub, static_cast<std::size_t>(start - 1));
  return pos == std::string_view::npos ? 0 : static_cast<int>(pos) + 1;
}

std::string IntToZeroPaddedStrAlias(std::int64_t value, int width) {
  return IntToZeroPaddedStr(value, width);
}

// With "," as separator, "1.234,56" first becomes "1,234,56", then loses all but the last comma
// and is read as "1234,56". A lone separator is therefore the decimal one: "1.234" is 1.234, not
// 1234.
double ParseFloatAnySeparator(std::string_view text, const TFormatSettings& fs) {
  const char s = fs.DecimalSeparator;
  std::string t = text::Trim(text);
  for (char& c : t)
    if ((c == '.' || c == ',') && c != s) c = s;
  // Every separator but the last marks thousands.
  const std::size_t last = t.rfind(s);
  if (last != std::string::npos) {
    std::string kept;
    for (std::size_t i = 0; i < t.size(); ++i)
      if (t[i] != s || i == last) kept += t[i];
    t = std::move(kept);
  }
  return TextToFloat(t, fs);
}

double ParseFloatOrDefault(std::string_view text, double fallback, const TFormatSettings& fs) {
  if (text.empty()) return fallback;
  try {
    return ParseFloatAnySeparator(text, fs);
  } catch (const std::exception&) {
    return fallback;
  }
}

double ParseImpliedDecimals(std::string_view digits, std::int16_t decimals,
                            const TFormatSettings& fs) {
  std::string t(digits);
  if (decimals > 0) {
    // Zeros are added in front so that the insert position below cannot fall under 0: "5" with 2
    // decimals becomes "05", then the separator goes in at 0, for a value of 0.05.
    if (static_cast<int>(t.size()) < decimals) t.insert(0, decimals - t.size(), '0');
    t.insert(t.size() - decimals, 1, fs.DecimalSeparator);
  }
  return TextToFloat(t, fs);
}

std::string FormatFloatCommaDecimal(double value, std::string_view mask) {
  // Kept in a named variable because the mask passed on is only a view of it.
  const std::string defaultMask = BuildDecimalMask(2, true);
  return FormatFloat(mask.empty() ? std::string_view(defaultMask) : mask, value,
                     TFormatSettings::Brazilian());
}

std::string FormatFloatWithMaskIndex(double value, int maskIndex) {
  static constexpr std::array<std::string_view, 9> kMasks = {
      "#,##0.00",          "#,###,##0.00",          "###,###,##0.00",
      "#,###,###,##0.00",  "#,###,###,###,##0.00",  "###,###,###,###,##0.00",
      ",0.000",            ",0.0000",               "#00%"};
  // An index outside the table, such as -1 or 9, gives an empty mask, which
  // FormatFloatCommaDecimal replaces with its default.
  const std::string_view mask =
      maskIndex >= 0 && maskIndex < static_cast<int>(kMasks.size()) ? kMasks[maskIndex] : "";
  return FormatFloatCommaDecimal(value, mask);
}

std::string BuildDecimalMask(std::int16_t decimals, bool grouping) {
  // Without decimals `grouping` has no effect.
  if (decimals <= 0) return "0";
  return std::string(grouping ? "," : "") + "0." + std::string(decimals, '0');
}

std::string FormatFixedDecimals(double value, int decimals, char decimalChar) {
  if (!std::isfinite(value) || decimals <= 0)
    return FormatFloatWithDecimalChar(value, decimalChar,
                                      BuildDecimalMask(static_cast<std::int16_t>(decimals), false),
                                      TFormatSettings::Invariant());
  const DecimalDigits d = RoundDecimal(value, decimals);
  std::string out;
  // The 3 extra places are for the sign, a "0" standing in for an empty whole part, and the
  // decimal separator.
  out.reserve(d.integer.size() + d.fraction.size() + 3);
  if (d.negative) out += '-';
  out += d.integer.empty() ? std::string_view("0") : std::string_view(d.integer);
  out += decimalChar;
  out += d.fraction;
  return out;
}

std::string FormatFloatWithDecimalChar(double value, char decimalChar, std::string_view mask,
                                       const TFormatSettings& fs) {
  std::string out = mask.empty() ? FloatToStrGeneral(value, 15, fs) : FormatFloat(mask, value, fs);
  // Thousands marks go before the decimal separator is changed. From "1.234,5" to a "." decimal
  // this gives "1234,5" and then "1234.5"; the other order would strip both points. When both
  // separators are the same character nothing is stripped, as that would take the decimal one too.
  if (fs.DecimalSeparator != fs.ThousandSeparator) {
    std::string kept;
    for (char c : out)
      if (c != fs.ThousandSeparator) kept += c;
    out = std::move(kept);
  }
  if (fs.DecimalSeparator != decimalChar)
    for (char& c : out)
      if (c == fs.DecimalSeparator) c = decimalChar;
  return out;
}

bool IsEmptyText(std::string_view text) { return text.empty(); }
bool IsNotEmptyText(std::string_view text) { return !text.empty(); }
bool IsZeroInteger(std::int64_t value) { return value == 0; }
// An exact test with no tolerance: -0.0 is zero, 1e-12 is not, and NaN counts as non-zero.
bool IsZeroFloat(double value) { return value == 0.0; }
bool IsNonZeroFloat(double value) { return value != 0.0; }

}  // namespace velnor
