/*
 * Parses date and time text with a cursor: the readers advance a shared `pos` over the trimmed
 * text and return false on failure. The public functions choose between ReadDate and ReadTime and
 * then require that the whole text was used up. ShortDateFormat sets the order of the date fields,
 * and an incomplete year is completed from a given moment or the clock. The caller's value is
 * written on success alone.
 */
#include "platform/time/date_time_reading.h"

#include <cctype>
#include <string>

#include "platform/base/errors.h"
#include "platform/text/string_basics.h"
#include "platform/time/clock.h"

namespace velnor {
namespace {

// Reads an unsigned number at `pos`; false when there is no digit.
bool ReadNumber(std::string_view s, std::size_t& pos, int& value, std::size_t maxDigits = 9) {
  const std::size_t start = pos;
  value = 0;
  // The default limit of nine digits keeps the value within a 32-bit int.
  while (pos < s.size() && pos - start < maxDigits && s[pos] >= '0' && s[pos] <= '9')
    value = value * 10 + (s[pos++] - '0');
  return pos > start;
}

void SkipBlanks(std::string_view s, std::size_t& pos) {
  while (pos < s.size() && s[pos] == ' ') ++pos;
}

// Reads two or three numbers, an optional fraction after the seconds and an optional AM/PM. Ranges
// are left to TryEncodeTime, apart from the 12-hour check.
bool ReadTime(std::string_view s, std::size_t& pos, char separator, TDateTime& out) {
  int part[3] = {0, 0, 0};
  int millisecond = 0;
  int count = 0;
  while (count < 3) {
    if (!ReadNumber(s, pos, part[count])) return false;
    ++count;
    if (pos < s.size() && s[pos] == separator && count < 3)
      ++pos;
    else
      break;
  }
  if (count < 2) return false;
  if (count == 3 && pos < s.size() && s[pos] == '.') {
    ++pos;
    const std::size_t start = pos;
    if (!ReadNumber(s, pos, millisecond, 3)) return false;
    // Scales a short fraction to milliseconds: ".5" reads 5 with one digit, then becomes 50 and
    // 500.
    for (std::size_t d = pos - start; d < 3; ++d) millisecond *= 10;
  }
  SkipBlanks(s, pos);
  int hour = part[0];
  const std::string upper = std::string(s.substr(pos));
  // The marker must be all that remains of the text; anything else is left unread for the caller
  // to reject.
  if (text::SameText(upper, "AM") || text::SameText(upper, "PM")) {
    if (hour < 1 || hour > 12) return false;
    // 12 % 12 is 0, so 12 AM gives hour 0 and 12 PM gives 12, while 3 PM gives 15.
    hour = hour % 12 + (text::SameText(upper, "PM") ? 12 : 0);
    pos = s.size();
  }
  return TryEncodeTime(hour, part[1], part[2], millisecond, out);
}

// The year of `now`; 0: of the clock's moment.
int CurrentYear(TDateTime now) { return DecodeDateTime(now != 0 ? now : Now()).year; }

// Starts in the current century and moves by 100 years when over 50 years away. With 2024 as
// current, 80 gives 2080, past 2074, so 1980; with 2060, 5 gives 2005, before 2010, so 2105.
int ExpandTwoDigitYear(int year, int current) {
  const int candidate = current / 100 * 100 + year;
  if (candidate > current + 50) return candidate - 100;
  if (candidate < current - 50) return candidate + 100;
  return candidate;
}

bool ReadDate(std::string_view s, std::size_t& pos, const TFormatSettings& fs, TDateTime now, TDateTime& out) {
  int value[3];
  int digits[3];
  int count = 0;
  while (count < 3) {
    const std::size_t start = pos;
    if (!ReadNumber(s, pos, value[count])) return false;
    digits[count] = static_cast<int>(pos - start);
    ++count;
    if (pos < s.size() && s[pos] == fs.DateSeparator && count < 3)
      ++pos;
    else
      break;
  }
  if (count < 2) return false;
  // Order of day, month and year in the short date format.
  std::string order;
  // Keeps the first appearance of each letter: "dd/mm/yyyy" gives "dmy". A format lacking one of
  // the three falls back to "dmy".
  for (char c : fs.ShortDateFormat) {
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if ((lower == 'd' || lower == 'm' || lower == 'y') && order.find(lower) == std::string::npos)
      order += lower;
  }
  if (order.size() != 3) order = "dmy";
  int day = 0, month = 0, year = 0;
  bool yearRead = false, yearGiven = false;
  int index = 0;
  for (char field : order) {
    // With two numbers the year is the absent field wherever it stands in the order: "03/15" under
    // "yyyy/mm/dd" is month 3, day 15.
    if (field == 'y' && count == 2) continue;
    if (index >= count) break;
    if (field == 'd') day = value[index];
    if (field == 'm') month = value[index];
    if (field == 'y') {
      year = value[index];
      yearRead = true;
      // Counts typed digits, not the value, so "0019" stays year 19 while "19" is expanded.
      yearGiven = digits[index] <= 2;
    }
    ++index;
  }
  if (!yearRead) year = CurrentYear(now);
  if (yearGiven) year = ExpandTwoDigitYear(year, CurrentYear(now));
  return TryEncodeDate(year, month, day, out);
}

}  // namespace

bool TryStrToDateTime(std::string_view text, TDateTime& out, const TFormatSettings& fs) {
  return TryStrToDateTime(text, out, fs, 0);
}

bool TryStrToDateTime(std::string_view text, TDateTime& out, const TFormatSettings& fs, TDateTime now) {
  const std::string_view s = text::TrimView(text);
  std::size_t pos = 0;
  int first = 0;
  // A look ahead: the number itself is ignored, and what matters is whether a time separator
  // follows it. The cursor then goes back to the start.
  ReadNumber(s, pos, first);
  const bool timeOnly = pos < s.size() && s[pos] == fs.TimeSeparator;
  pos = 0;
  TDateTime date = 0, time = 0;
  if (!timeOnly) {
    if (!ReadDate(s, pos, fs, now, date)) return false;
    SkipBlanks(s, pos);
  }
  // The time is optional after a date, so text ending here means midnight.
  if (pos < s.size() && !ReadTime(s, pos, fs.TimeSeparator, time)) return false;
  if (pos != s.size()) return false;
  out = date + time;
  return true;
}

bool TryStrToDate(std::string_view text, TDateTime& out, const TFormatSettings& fs) {
  return TryStrToDate(text, out, fs, 0);
}

bool TryStrToDate(std::string_view text, TDateTime& out, const TFormatSettings& fs, TDateTime now) {
  const std::string_view s = text::TrimView(text);
  std::size_t pos = 0;
  TDateTime date = 0;
  if (!ReadDate(s, pos, fs, now, date) || pos != s.size()) return false;
  out = date;
  return true;
}

bool TryStrToTime(std::string_view text, TDateTime& out, const TFormatSettings& fs) {
  const std::string_view s = text::TrimView(text);
  std::size_t pos = 0;
  TDateTime time = 0;
  if (!ReadTime(s, pos, fs.TimeSeparator, time) || pos != s.size()) return false;
  out = time;
  return true;
}

TDateTime StrToDateTime(std::string_view text, const TFormatSettings& fs) {
  TDateTime dt = 0;
  if (!TryStrToDateTime(text, dt, fs))
    throw EConvertError("'" + std::string(text) + "' não é uma data e hora válida");
  return dt;
}

}  // namespace velnor
