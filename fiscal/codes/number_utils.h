#pragma once

// Number conversions that never depend on the user's locale.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/format_settings.h"

namespace velnor {

// 1-based position of `sub` in `bytes` at or after `start`; 0 when absent, when
// either is empty or when start < 1.
int PosInByteString(std::string_view sub, std::string_view bytes, int start);
std::string IntToZeroPaddedStrAlias(std::int64_t value, int width);

// "," or "." as decimal separator; every separator but the last groups thousands.
// Raises EConvertError when the text is not a number.
double ParseFloatAnySeparator(std::string_view text, const TFormatSettings& fs = FormatSettings());
double ParseFloatOrDefault(std::string_view text, double fallback,
                           const TFormatSettings& fs = FormatSettings());
// The last `decimals` digits are the fraction: "12345", 2 gives 123.45.
double ParseImpliedDecimals(std::string_view digits, std::int16_t decimals,
                            const TFormatSettings& fs = FormatSettings());

// Decimal "," and thousands "."; an empty mask means ",0.00".
std::string FormatFloatCommaDecimal(double value, std::string_view mask = "");
// Masks 0 to 8 of the table; any other number the default mask.
std::string FormatFloatWithMaskIndex(double value, int maskIndex);
// ",0.00" for 2 decimals with grouping, "0.000" for 3 without, "0" for none.
std::string BuildDecimalMask(std::int16_t decimals, bool grouping);
// Without thousands separators and with `decimalChar` as decimal separator; an
// empty mask gives up to 15 significant digits.
std::string FormatFloatWithDecimalChar(double value, char decimalChar, std::string_view mask,
                                       const TFormatSettings& fs = FormatSettings());
// The same as FormatFloatWithDecimalChar with BuildDecimalMask(decimals, false)
// and the invariant settings, without a mask to read: the rounded value with
// "0" for no whole part and exactly `decimals` fraction digits.
std::string FormatFixedDecimals(double value, int decimals, char decimalChar);

bool IsEmptyText(std::string_view text);
bool IsNotEmptyText(std::string_view text);
bool IsZeroInteger(std::int64_t value);
bool IsZeroFloat(double value);
bool IsNonZeroFloat(double value);

}  // namespace velnor
