#pragma once

// How the values of the NF-e exchange INI are written and read: decimals in plain
// positional form, Currency parsed from the text with ties to even, integers in
// decimal or "0x" hexadecimal, dates under the short date format.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/format_settings.h"
#include "platform/numbers/currency.h"
#include "platform/time/datetime.h"

namespace velnor::exchange {

// The shortest form with up to 15 significant digits, never with an exponent.
std::string FormatDecimal(double value, const TFormatSettings& fs);
// Exact, trailing zeros dropped: "10" for ten, "10,5" for ten and a half.
std::string FormatDecimal(Currency value, const TFormatSettings& fs);

// Decimal text with "," or "." as its decimal mark (the last one when several occur,
// the others grouping thousands). Nothing for an empty text or one that is no number.
std::optional<double> ParseDecimal(std::string_view text);
// As above, straight into four decimals, the fifth and later rounded to nearest
// with ties to even.
std::optional<Currency> ParseCurrency(std::string_view text);
// A 32-bit integer in decimal, or hexadecimal after "0x" or "0X".
std::optional<std::int32_t> ParseInteger(std::string_view text);
// A 64-bit one, in decimal only (a count of up to 15 digits, say).
std::optional<std::int64_t> ParseLongInteger(std::string_view text);

// The short date, and for a date-time a blank and the long time unless it is midnight.
std::string FormatDate(TDateTime value, const TFormatSettings& fs);
std::string FormatDateTime(TDateTime value, const TFormatSettings& fs);
// "0" or empty is no date; a trailing "Z" or UTC offset is cut and ".", "-", "/"
// stand for the date separator. Raises EConvertError for a text that is no date.
TDateTime ParseDateTime(std::string_view text, const TFormatSettings& fs);

}  // namespace velnor::exchange
