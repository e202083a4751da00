/*
 * Holds a date-time as a floating-point count of days from 1899-12-30, with the time of day as the
 * fraction, and converts it to calendar fields and text. The Try functions check ranges and
 * encode; EncodeDate and EncodeTime wrap them and raise EConvertError instead. DecodeDateTime goes
 * the other way and feeds FormatDateTime, which works through the format in runs of one repeated
 * letter. No time zone is applied.
 */
#include "platform/time/datetime.h"

#include <array>
#include <cctype>
#include <cmath>

#include "platform/base/errors.h"
#include "platform/text/string_basics.h"

namespace velnor {
namespace {

// Days from 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(int y, int m, int d) {
  // Years are counted from March, which puts the leap day last; January and February belong to the
  // year before.
  y -= m <= 2;
  // Rounds down for negative years too, so the year within the 400-year era stays between 0 and
  // 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = static_cast<int>(y - era * 400);
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era has 146097 days. For 1970-01-01 the era is 4 and doe is 135080: 584388 + 135080 -
  // 719468 = 0.
  return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, using the same March-based years and 400-year eras.
void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int doe = static_cast<int>(z - era * 146097);
  // Takes out the leap days before dividing by 365, so that the last day of a leap year does not
  // spill into the next year.
  const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  // January and February return to the calendar year they were moved out of.
  y = static_cast<int>(yoe + era * 400) + (m <= 2);
}

constexpr std::array<const char*, 12> kShortMonths = {
    "jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"};
constexpr std::array<const char*, 12> kLongMonths = {
    "janeiro", "fevereiro", "março", "abril", "maio", "junho",
    "julho", "agosto", "setembro", "outubro", "novembro", "dezembro"};
constexpr std::array<const char*, 7> kShortDays = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
constexpr std::array<const char*, 7> kLongDays = {
    "domingo", "segunda-feira", "terça-feira", "quarta-feira",
    "quinta-feira", "sexta-feira", "sábado"};

// The width is a minimum: longer numbers keep all their digits.
std::string Padded(int value, int width) {
  std::string s = std::to_string(value);
  if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), '0');
  return s;
}

}  // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
  // The order matters: the month is checked before DaysInMonth uses it as an array index.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month))
    return false;
  out = static_cast<double>(DaysFromCivil(year, month, day)) + kUnixEpoch;
  return true;
}

bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& out) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      millisecond < 0 || millisecond > 999)
    return false;
  // The 60.0 makes the sum floating-point. Noon is 43200000 ms out of a day's 86400000, so 0.5.
  out = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond) / kMSecsPerDay;
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime dt = 0;
  if (!TryEncodeDate(year, month, day, dt))
    throw EConvertError("Data inválida: " + std::to_string(year) + "-" + std::to_string(month) +
                        "-" + std::to_string(day));
  return dt;
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
  TDateTime dt = 0;
  if (!TryEncodeTime(hour, minute, second, millisecond, dt))
    throw EConvertError("Hora inválida: " + std::to_string(hour) + ":" + std::to_string(minute) +
                        ":" + std::to_string(second));
  return dt;
}

TDateTime EncodeDateTime(const CivilDateTime& c) {
  return EncodeDate(c.year, c.month, c.day) +
         EncodeTime(c.hour, c.minute, c.second, c.millisecond);
}

CivilDateTime DecodeDateTime(TDateTime dt) {
  double whole = std::trunc(dt);
  // The fraction's size is the time of day even in negative values: -1.25 is 06:00 on 1899-12-29.
  // Rounding to whole milliseconds hides binary error.
  std::int64_t ms = std::llround(std::fabs(dt - whole) * kMSecsPerDay);
  // Without this a full day of milliseconds would decode as hour 24.
  if (ms >= static_cast<std::int64_t>(kMSecsPerDay)) {  // rounded up to the next midnight
    ms = 0;
    whole += dt >= 0 ? 1 : -1;
  }
  CivilDateTime c;
  CivilFromDays(static_cast<std::int64_t>(whole) - static_cast<std::int64_t>(kUnixEpoch), c.year,
                c.month, c.day);
  c.millisecond = static_cast<int>(ms % 1000);
  c.second = static_cast<int>(ms / 1000 % 60);
  c.minute = static_cast<int>(ms / 60000 % 60);
  c.hour = static_cast<int>(ms / 3600000);
  return c;
}

TDateTime DateOf(TDateTime dt) { return std::trunc(dt); }
TDateTime TimeOf(TDateTime dt) { return std::fabs(dt - std::trunc(dt)); }

// Counts full 24-hour spans in either order, not midnights crossed: 23:00 to 01:00 the next day is
// 0.
int DaysBetween(TDateTime a, TDateTime b) {
  // Half a millisecond absorbs the binary error of the fractions.
  return static_cast<int>(std::trunc(std::fabs(a - b) + 0.5 / kMSecsPerDay));
}

int DayOfWeek(TDateTime dt) {
  // 1899-12-30 was a Saturday.
  const std::int64_t days = static_cast<std::int64_t>(std::floor(dt));
  // Gives 1 for Sunday to 7 for Saturday. Day 0 gives 6 + 1 = 7; the second modulo keeps earlier
  // days positive, so day -1 gives 6, Friday.
  return static_cast<int>(((days + 6) % 7 + 7) % 7) + 1;
}

std::string FormatDateTime(std::string_view format, TDateTime dt, const TFormatSettings& fs) {
  const CivilDateTime c = DecodeDateTime(dt);
  std::string out;
  bool lastWasHour = false;
  for (std::size_t i = 0; i < format.size();) {
    const char ch = format[i];
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    std::size_t run = 1;
    // Letters match without regard to case, so "DD" and "dd" are the same run.
    while (i + run < format.size() &&
           std::tolower(static_cast<unsigned char>(format[i + run])) == lower)
      ++run;
    switch (lower) {
      case '"':
      case '\'': {
        // Quoted text is copied as it is, and an unclosed quote runs to the end. The `continue`
        // leaves lastWasHour alone, so "mm" in "hh':'mm" still means minutes.
        const std::size_t end = format.find(ch, i + 1);
        const std::size_t stop = end == std::string_view::npos ? format.size() : end;
        out.append(format.substr(i + 1, stop - i - 1));
        i = stop + 1;
        continue;
      }
      case 'd':
        if (run >= 5) {
          // Formats again with the settings' short date, which must not itself contain a run of
          // five.
          out += FormatDateTime(fs.ShortDateFormat, dt, fs);
          run = 5;
        } else if (run == 4) {
          out += kLongDays[DayOfWeek(dt) - 1];
        } else if (run == 3) {
          out += kShortDays[DayOfWeek(dt) - 1];
        } else {
          out += Padded(c.day, static_cast<int>(run));
        }
        break;
      case 'm':
        // "m" is a minute straight after an hour and a month elsewhere: "hh:mm" against "dd/mm".
        // Three or more letters are always a month name.
        if (lastWasHour && run <= 2) {
          out += Padded(c.minute, static_cast<int>(run));
        } else {
          run = std::min<std::size_t>(run, 4);
          if (run == 4)
            out += kLongMonths[c.month - 1];
          else if (run == 3)
            out += kShortMonths[c.month - 1];
          else
            out += Padded(c.month, static_cast<int>(run));
        }
        break;
      case 'y':
        out += run <= 2 ? Padded(c.year % 100, 2) : Padded(c.year, 4);
        break;
      case 'h':
        // Capping the run leaves further letters to be read as a new field.
        run = std::min<std::size_t>(run, 2);
        out += Padded(c.hour, static_cast<int>(run));
        break;
      case 'n':
        run = std::min<std::size_t>(run, 2);
        out += Padded(c.minute, static_cast<int>(run));
        break;
      case 's':
        run = std::min<std::size_t>(run, 2);
        out += Padded(c.second, static_cast<int>(run));
        break;
      case 'z':
        // Three letters pad and one does not: 7 ms prints as "007" or "7".
        run = run >= 3 ? 3 : 1;
        out += Padded(c.millisecond, static_cast<int>(run));
        break;
      case '/':
        out.append(run, fs.DateSeparator);
        break;
      case ':':
        out.append(run, fs.TimeSeparator);
        break;
      default:
        out.append(format.substr(i, run));
        break;
    }
    // Blanks and colons keep the hour in mind for a following "m"; other unquoted characters reset
    // it.
    if (lower != ' ' && lower != ':') lastWasHour = lower == 'h';
    i += run;
  }
  return out;
}

std::string DateTimeToStr(TDateTime dt, const TFormatSettings& fs) {
  const CivilDateTime c = DecodeDateTime(dt);
  std::string out = FormatDateTime(fs.ShortDateFormat, dt, fs);
  // An exact midnight prints as the date alone.
  if (c.hour != 0 || c.minute != 0 || c.second != 0 || c.millisecond != 0)
    out += " " + FormatDateTime(fs.LongTimeFormat, dt, fs);
  return out;
}

}  // namespace velnor
