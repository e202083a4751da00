/*
 * Cuts fields out of a line's Windows-1252 bytes and turns their text into codes, numbers, dates
 * and times. Text that cannot be read gives a fallback, zero or the current moment, while
 * StoreNumberText leaves the judgement to the table field. The MaskedNumber overloads meet in two
 * that know the mask's decimals: PlainMasked writes plain masks from the Currency digits, and
 * FormatFloat takes other masks and numbers out of range.
 */
#include "shell/txt/field_rules.h"

#include <cmath>

#include "platform/base/format_settings.h"
#include "platform/numbers/number_format.h"
#include "platform/text/utf8.h"
#include "platform/text/windows1252.h"
#include "platform/time/clock.h"
#include "platform/time/date_time_reading.h"
#include "platform/time/datetime.h"

namespace velnor {

std::string LineField(std::string_view line, int position, int length) {
  if (position < 1 || length <= 0) return {};
  const auto start = static_cast<std::size_t>(position - 1);
  // substr throws for a start past the end but shortens a length that runs over it: position 4,
  // length 5 of a 6-byte line gives the last 3 bytes.
  if (start >= line.size()) return {};
  return text::AnsiToUtf8(line.substr(start, static_cast<std::size_t>(length)));
}

std::string_view LineFieldText(std::string_view line, int position, int length,
                               std::string& converted) {
  if (position < 1 || length <= 0) return {};
  const auto start = static_cast<std::size_t>(position - 1);
  if (start >= line.size()) return {};
  const std::string_view bytes = line.substr(start, static_cast<std::size_t>(length));
  // On this path `converted` keeps whatever an earlier call left there, so only the returned view
  // tells the field's text.
  if (text::AsciiRun(bytes, 0) == bytes.size()) return bytes;
  converted = text::AnsiToUtf8(bytes);
  return converted;
}

int IntegerOrDefault(std::string_view text, int fallback) { return StrToIntDef(text, fallback); }

std::string CodeInRange(std::string_view text, int low, int high, std::string_view fallback) {
  // The 9 makes unreadable text fail a range such as 0..3 and take the fallback; a range that
  // reached 9 would keep that text.
  const int code = StrToIntDef(text, 9);
  return std::string(code >= low && code <= high ? text : fallback);
}

double DecimalAmount(std::string_view text) {
  double value = 0;
  return TryTextToFloat(text, value, TFormatSettings::PointDecimals()) ? value : 0.0;
}

Currency MoneyAmount(std::string_view text) {
  Currency value;
  return TryTextToCurrency(text, '.', value) ? value : Currency();
}

namespace {

// Money of up to 15 digits becomes the double whose shortest decimal form is
// the money's own digits, which a plain mask writes rounded: the digits give
// the same text without the conversion.
constexpr std::int64_t kExactDigits = 1'000'000'000'000'000;

std::string PlainMasked(Currency value, int decimals) {
  // The added zeros count on ToString stopping at Currency's four decimals: a mask with six gets
  // two more.
  std::string text = value.ToString(decimals, '.');
  if (decimals > 4) text.append(static_cast<std::size_t>(decimals - 4), '0');
  return text;
}

}  // namespace

// A double that is the money of its own four decimals is masked as that money.
std::string MaskedNumber(std::string_view mask, double value) {
  return MaskedNumber(mask, PlainMaskDecimals(mask), value);
}

std::string MaskedNumber(std::string_view mask, int decimals, double value) {
  // Below 1e11 the scaled value stays below 1e15, the same bound as kExactDigits; infinities and
  // NaN go to FormatFloat.
  if (decimals >= 0 && std::isfinite(value) && std::fabs(value) < 1e11) {
    const std::int64_t raw = std::llround(value * Currency::kScale);
    // The way back shows whether four decimals hold the whole value: 12.34 gives raw 123400 and
    // returns equal, while 0.00001 gives raw 0, differs and goes to FormatFloat.
    if (static_cast<double>(raw) / Currency::kScale == value)
      return PlainMasked(Currency::FromRaw(raw), decimals);
  }
  return FormatFloat(mask, value, TFormatSettings::PointDecimals());
}

std::string MaskedNumber(std::string_view mask, Currency value) {
  return MaskedNumber(mask, PlainMaskDecimals(mask), value);
}

std::string MaskedNumber(std::string_view mask, int decimals, Currency value) {
  if (decimals >= 0 && value.Raw() < kExactDigits && value.Raw() > -kExactDigits)
    return PlainMasked(value, decimals);
  return FormatFloat(mask, value.ToDouble(), TFormatSettings::PointDecimals());
}

std::string DateOrToday(std::string_view text) {
  TDateTime date = 0;
  if (!TryStrToDate(text, date)) date = DateOf(Now());
  return FormatDateTime(FormatSettings().ShortDateFormat, date);
}

std::string TimeOrNow(std::string_view text) {
  TDateTime time = 0;
  if (!TryStrToTime(text, time)) time = TimeOf(Now());
  // `nn` stands for the minutes, which this notation keeps apart from the months of `mm`.
  return FormatDateTime("hh:nn:ss", time);
}

void StoreNumberText(TableField field, std::string_view text) {
  // The search finds nothing in an empty text as well as in one of blanks, so one test covers
  // both.
  if (text.find_first_not_of(' ') == std::string_view::npos)
    field.Clear();
  else
    field.SetAsString(text);
}

std::string DefaultWhenEmpty(std::string text, std::string_view fallback) {
  if (text.empty()) return std::string(fallback);
  return text;
}

}  // namespace velnor
