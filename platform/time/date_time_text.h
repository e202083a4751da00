#pragma once

// Date-time text in the forms the services and files use: fixed "/" and ":"
// separators, compact YYYYMMDDhhnnss, ISO with or without an offset, and loose
// dates of many shapes.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/time/datetime.h"

namespace velnor {

// An empty mask means kDateMask (the date) or kDateTimeMask (the date-time).
inline constexpr std::string_view kDateMask = "DD/MM/YYYY";
inline constexpr std::string_view kDateTimeMask = "DD/MM/YYYY hh:nn:ss";
std::string FormatDateWithSlashes(std::string_view mask, TDateTime dateTime);
std::string FormatDateTimeWithSlashes(std::string_view mask, TDateTime dateTime);
inline std::string FormatDateWithSlashes(TDateTime dateTime) { return FormatDateWithSlashes("", dateTime); }
inline std::string FormatDateTimeWithSlashes(TDateTime dateTime) {
  return FormatDateTimeWithSlashes("", dateTime);
}

// Drops a trailing "Z" or offset, reads ".", "-", "/" as date and ":" as time
// separators under `shortDateFormat` (the current one when empty). "0" or "" gives 0;
// raises EConvertError when the text is no date-time.
TDateTime ParseDateTimeFlexible(std::string_view text, std::string_view shortDateFormat = "");

// YYYYMMDDhhnnss; raises EConvertError when the parts are no valid date-time.
TDateTime ParseCompactDateTime(std::string_view text);
std::string FormatCompactDateTime(TDateTime dateTime);

// YYYY-MM-DDThh:nn:ss[.zzz]; raises EConvertError on a bad date.
TDateTime ParseIsoDateTime(std::string_view text);
// "yyyy-mm-ddThh:nn:ss.zzzZ", the "Z" replaced by a non-empty suffix.
std::string FormatIsoDateTimeUtc(std::string_view suffix, TDateTime dateTime);

// Month names, "-" or "/", years first or last, missing days; 0 when no date.
TDateTime ParseLooseDate(std::string_view text, std::string_view format = "");

// Minutes to add to the written local time to reach UTC; -1 with no designator.
std::int32_t GetTimeZoneOffsetMinutes(std::string_view text);
// The date-time moved to UTC; 0 for a malformed offset. Zero date means now, an
// empty offset the machine's.
TDateTime ConvertLocalToUtc(std::string_view offset, TDateTime dateTime);

}  // namespace velnor
