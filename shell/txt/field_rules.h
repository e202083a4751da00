#pragma once

// The field-reading rules of the send input that every record reader builds its
// field readers from. Fields are cut from the line's Windows-1252 bytes and then
// converted to text; the other rules work on that text. The trims and the digit
// filter are those of shell/text_routines.h (TrimRightBlanks, TrimBlanks,
// StripNonDigits); the text clean-ups are methods of the main form.

#include <string>
#include <string_view>

#include "platform/numbers/currency.h"
#include "platform/tables/mem_table.h"

namespace velnor {

// The `length` bytes from `position` (from 1) as text; a line that ends before the
// field's end gives what is there, possibly nothing.
std::string LineField(std::string_view line, int position, int length);
// The same without a copy when the bytes are ASCII, which read the same in both;
// otherwise converted into `converted`, which the result then views.
std::string_view LineFieldText(std::string_view line, int position, int length,
                               std::string& converted);

// "integer, default d": the text read as a decimal integer (leading blanks and a
// sign allowed); `fallback` when it is not one.
int IntegerOrDefault(std::string_view text, int fallback);

// "code in a..b, default c": the text kept when, read as an integer (9 when it is
// not one, empty included), it lies in low..high; otherwise `fallback`.
std::string CodeInRange(std::string_view text, int low, int high, std::string_view fallback);

// "decimal": the text read as a floating-point number with "." as the decimal
// separator (blanks around it ignored, no grouping); 0 when it is not a number.
double DecimalAmount(std::string_view text);

// "money": the same read into fixed point with four decimals (rounded); 0 when it
// is not a number or lies beyond the fixed-point range.
Currency MoneyAmount(std::string_view text);

// "mask m": the number written with the display mask ("###########0.00": at least
// one integer digit, no grouping, "." and two decimals, rounded).
std::string MaskedNumber(std::string_view mask, double value);
std::string MaskedNumber(std::string_view mask, Currency value);

// The decimals of a plain mask, "#...#0" or "#...#0.0...0"; -1 for any other.
constexpr int PlainMaskDecimals(std::string_view mask) {
  std::size_t at = 0;
  while (at < mask.size() && mask[at] == '#') ++at;
  if (at == mask.size() || mask[at++] != '0') return -1;
  if (at == mask.size()) return 0;
  if (mask[at++] != '.' || at == mask.size()) return -1;
  const std::size_t decimals = mask.size() - at;
  return mask.find_first_not_of('0', at) == std::string_view::npos ? static_cast<int>(decimals) : -1;
}
// The same for a mask whose PlainMaskDecimals the caller has already.
std::string MaskedNumber(std::string_view mask, int plainDecimals, double value);
std::string MaskedNumber(std::string_view mask, int plainDecimals, Currency value);

// "date": the text read as a date in the short date format, written back in it;
// the current date when it is not a date.
std::string DateOrToday(std::string_view text);

// "time": the text read as a time of day, written back as "HH:MM:SS"; the current
// time when it is not one.
std::string TimeOrNow(std::string_view text);

// "number into a currency field": the text stored into a Currency or Float field,
// which reads a number with "." (blanks around it allowed) and raises the
// platform's conversion error for anything else. Empty text, and text of blanks
// only (an optional amount left blank), leave the field empty.
void StoreNumberText(TableField field, std::string_view text);

// "default t when empty".
std::string DefaultWhenEmpty(std::string text, std::string_view fallback);

}  // namespace velnor
