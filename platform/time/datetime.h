#pragma once

// TDateTime: days since 1899-12-30 with the time of day as the fraction; 0 means
// "no date".

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/format_settings.h"

namespace velnor {

using TDateTime = double;

inline constexpr double kMSecsPerDay = 86400000.0;
inline constexpr TDateTime kUnixEpoch = 25569.0;  // 1970-01-01

struct CivilDateTime {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

bool TryEncodeDate(int year, int month, int day, TDateTime& out);
bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& out);
// Raise EConvertError on an invalid date or time.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int millisecond = 0);
TDateTime EncodeDateTime(const CivilDateTime& c);

// Fields of a date-time, the time rounded to the millisecond.
CivilDateTime DecodeDateTime(TDateTime dt);

TDateTime DateOf(TDateTime dt);
TDateTime TimeOf(TDateTime dt);
// Whole days between two date-times, in either order.
int DaysBetween(TDateTime a, TDateTime b);
// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime dt);

// Date-time masks: d dd ddd dddd ddddd, m mm mmm mmmm (minutes after an hour),
// yy yyyy, h hh, n nn, s ss, z zzz, "/" and ":" as the settings' separators,
// quoted text copied. Names are Portuguese.
std::string FormatDateTime(std::string_view format, TDateTime dt,
                           const TFormatSettings& fs = FormatSettings());

// The general date-time form: the short date, a blank and the long time; the time
// is left out when it is exactly midnight.
std::string DateTimeToStr(TDateTime dt, const TFormatSettings& fs = FormatSettings());

}  // namespace velnor
