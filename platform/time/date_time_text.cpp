/*
 * Writes date-times in several text shapes and reads them back by two routes. Fixed-position forms
 * are cut into numbers that Compose checks; free forms are rewritten until StrToDateTime can read
 * them, with ParseLooseDate normalising the text before handing it to ParseDateTimeFlexible. Those
 * free-form parsers drop an offset without applying it and use 0 for no date. Shifting to UTC is a
 * separate step, done by ConvertLocalToUtc.
 */
#include "platform/time/date_time_text.h"

#include <array>

#include "platform/base/errors.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"
#include "platform/text/utf8.h"
#include "platform/time/clock.h"
#include "platform/time/date_time_reading.h"

namespace velnor {
namespace {

// Works on a copy of the current settings, so that "/" and ":" in a mask come out as themselves
// whatever separators are configured.
TFormatSettings WithSlashes() {
  TFormatSettings fs = FormatSettings();
  fs.DateSeparator = '/';
  fs.TimeSeparator = ':';
  return fs;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of a trailing "Z" (1) or "+hh:mm" / "-hh:mm" (6), else 0.
std::size_t TimeZoneDesignatorLength(std::string_view s) {
  if (!s.empty() && (s.back() == 'Z' || s.back() == 'z')) return 1;
  if (s.size() >= 6) {
    const std::string_view t = s.substr(s.size() - 6);
    if ((t[0] == '+' || t[0] == '-') && IsDigit(t[1]) && IsDigit(t[2]) && t[3] == ':' &&
        IsDigit(t[4]) && IsDigit(t[5]))
      return 6;
  }
  return 0;
}

// The number in `s`, or `fallback` when it is not one.
int NumberOr(std::string_view s, int fallback) {
  if (s.empty()) return fallback;
  int value = 0;
  for (char c : s) {
    if (!IsDigit(c)) return fallback;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Characters `from`..`to` (1-based, inclusive), clipped.
std::string_view Chars(std::string_view s, std::size_t from, std::size_t to) {
  // A start past the end gives an empty view, which NumberOr turns into its fallback; this is how
  // absent trailing fields get their defaults.
  if (from > s.size()) return {};
  return s.substr(from - 1, to - from + 1);
}

int StrictNumber(std::string_view s, std::string_view whole) {
  const int value = NumberOr(s, -1);
  // NumberOr yields no negative number from digits, so -1 can mark text that is empty or not
  // numeric.
  if (value < 0)
    throw EConvertError("'" + std::string(s) + "' não é um número válido em '" +
                        std::string(whole) + "'");
  return value;
}

TDateTime Compose(int year, int month, int day, int hour, int minute, int second,
                  int millisecond, std::string_view text) {
  TDateTime date = 0, time = 0;
  if (!TryEncodeDate(year, month, day, date) ||
      !TryEncodeTime(hour, minute, second, millisecond, time))
    throw EConvertError("'" + std::string(text) + "' não é uma data e hora válida");
  return date + time;
}

// Date part of a loose date brought to YYYY/MM/DD or DD/MM/YYYY.
std::string NormaliseLooseDatePart(std::string date) {
  // Text without a slash, such as "20240315", is left for ParseLooseDate to split by length.
  if (date.find('/') == std::string::npos) return date;
  if (date.size() == 7) {
    // Completes a month and year with day 1: "2024/05" becomes "2024/05/01" and "05/2024" becomes
    // "01/05/2024".
    if (date[4] == '/') date += "/01";
    else if (date[2] == '/') date = "01/" + date;
  }
  std::vector<std::string> parts;
  SplitToList(date, '/', parts, '\0');
  // The width is at least the text's own length, so longer parts are not asked to shrink.
  const auto two = [](const std::string& s) { return PadLeft(s, std::max<int>(2, TextLength(s)), U'0'); };
  if (parts[0].size() == 4 && IsDigitsOnly(parts[0])) {
    const std::string month = parts.size() > 1 ? two(parts[1]) : "01";
    const std::string day = parts.size() > 2 && !parts[2].empty() ? two(parts[2]) : "01";
    return parts[0] + "/" + month + "/" + day;
  }
  if (parts.size() == 3) {
    std::string year = parts[2];
    const int value = NumberOr(year, -1);
    // Two-digit years go to the 2000s, unlike the 50-year window of TryStrToDateTime: "5/3/80"
    // becomes "05/03/2080".
    if (value >= 0 && value < 100) year = std::to_string(2000 + value);
    return two(parts[0]) + "/" + two(parts[1]) + "/" + year;
  }
  return date;
}

}  // namespace

std::string FormatDateWithSlashes(std::string_view mask, TDateTime dateTime) {
  // DateOf removes the time, so time fields in a custom mask print as zero.
  return FormatDateTimeWithSlashes(mask.empty() ? kDateMask : mask, DateOf(dateTime));
}

std::string FormatDateTimeWithSlashes(std::string_view mask, TDateTime dateTime) {
  return FormatDateTime(mask.empty() ? kDateTimeMask : mask, dateTime, WithSlashes());
}

TDateTime ParseDateTimeFlexible(std::string_view text, std::string_view shortDateFormat) {
  if (text.empty() || text == "0") return 0;
  // The offset goes before the separators are rewritten; otherwise the "-" of "-03:00" would turn
  // into a date separator.
  std::string s(text.substr(0, text.size() - TimeZoneDesignatorLength(text)));
  TFormatSettings fs = FormatSettings();
  for (char& c : s) {
    if (c == '.' || c == '-' || c == '/') c = fs.DateSeparator;
    else if (c == ':') c = fs.TimeSeparator;
  }
  if (!shortDateFormat.empty()) fs.ShortDateFormat = std::string(shortDateFormat);
  return StrToDateTime(s, fs);
}

TDateTime ParseCompactDateTime(std::string_view text) {
  const std::string_view t = text::TrimView(text);
  // Absent parts read as 0. "20240315" therefore means midnight, while a missing month or day
  // becomes 0 and makes Compose raise.
  const auto part = [&](std::size_t from, std::size_t to) { return NumberOr(Chars(t, from, to), 0); };
  return Compose(part(1, 4), part(5, 6), part(7, 8), part(9, 10), part(11, 12), part(13, 14), 0,
                 text);
}

std::string FormatCompactDateTime(TDateTime dateTime) {
  return FormatDateTime("yyyymmddhhnnss", dateTime);
}

TDateTime ParseIsoDateTime(std::string_view text) {
  // The date parts are strict and raise when not numeric; the time parts below fall back to 0, so
  // a date alone is midnight.
  const int year = StrictNumber(Chars(text, 1, 4), text);
  const int month = StrictNumber(Chars(text, 6, 7), text);
  const int day = StrictNumber(Chars(text, 9, 10), text);
  const auto part = [&](std::size_t from, std::size_t to) { return NumberOr(Chars(text, from, to), 0); };
  const std::string msDigits = KeepDigitsOnly(Chars(text, 21, 23));
  return Compose(year, month, day, part(12, 13), part(15, 16), part(18, 19),
                 NumberOr(msDigits, 0), text);
}

std::string FormatIsoDateTimeUtc(std::string_view suffix, TDateTime dateTime) {
  // The quotes keep "-", ":" and "." literal whatever the settings' separators. The value is
  // written as it stands, with no shift to UTC.
  std::string out = FormatDateTime("yyyy'-'mm'-'dd'T'hh':'nn':'ss'.'zzz", dateTime);
  out += suffix.empty() ? std::string("Z") : std::string(suffix);
  return out;
}

TDateTime ParseLooseDate(std::string_view text, std::string_view format) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 19> kMonths = {{
      {"JAN", "01"}, {"FEV", "02"}, {"MAR", "03"}, {"ABR", "04"}, {"MAI", "05"},
      {"JUN", "06"}, {"JUL", "07"}, {"AGO", "08"}, {"SET", "09"}, {"OUT", "10"},
      {"NOV", "11"}, {"DEZ", "12"}, {"FEB", "02"}, {"APR", "04"}, {"MAY", "05"},
      {"AUG", "08"}, {"SEP", "09"}, {"OCT", "10"}, {"DEC", "12"}}};
  std::string s = text::Trim(text::UpperCase(text));
  // Month names must go before the steps below: "SET", "OUT" and "OCT" contain the "T" searched
  // for as the time marker, and "DEZ" contains the "Z" removed next. "15-SET-2024" becomes
  // "15-09-2024".
  for (const auto& [name, number] : kMonths) s = text::ReplaceAll(s, name, number);
  s = text::ReplaceAll(s, "Z", "");

  std::size_t split = s.find('T');
  if (split == std::string::npos) split = s.find(' ');
  std::string date = s.substr(0, split);
  std::string time = split == std::string::npos ? "" : s.substr(split + 1);

  date = NormaliseLooseDatePart(text::ReplaceAll(std::string(text::LeftChars(date, 10)), "-", "/"));
  std::string offset;
  // Sets the tail aside before the fraction is cut, then rejoins it: "10:20:30.123 PM" becomes
  // "10:20:30" plus " PM".
  if (const std::size_t cut = time.find_first_of("-+ "); cut != std::string::npos) {
    offset = time.substr(cut);
    time.resize(cut);
  }
  if (const std::size_t dot = time.find('.'); dot != std::string::npos) time.resize(dot);
  std::string result = text::Trim(date + " " + time + offset);
  if (result.empty()) return 0;

  // The length tells which compact shape is left: "202405" becomes "2024/05/01" and "20240315"
  // becomes "2024/03/15".
  if (result.size() == 6) {
    result = result.substr(0, 4) + "/" + result.substr(4, 2) + "/01";
  } else if (result.size() == 7) {
    result = result[2] == '/' ? "01/" + result : result + "/01";
  } else if (result.size() == 8) {
    result = result.substr(0, 4) + "/" + result.substr(4, 2) + "/" + result.substr(6, 2);
  }
  // Zero-filled dates such as "0000/00/00" and "00/00/0000" count as no date instead of raising.
  if (result.find("0000/") != std::string::npos || result.find("/0000") != std::string::npos)
    return 0;
  return ParseDateTimeFlexible(result, format.empty() ? "YYYY/MM/DD" : format);
}

std::int32_t GetTimeZoneOffsetMinutes(std::string_view text) {
  const std::size_t length = TimeZoneDesignatorLength(text);
  if (length == 0) return -1;
  if (length == 1) return 0;
  const std::string_view t = text.substr(text.size() - 6);
  // The sign is reversed because the result leads back to UTC: "-03:00" gives 3 * 60 = 180 minutes
  // to add.
  const int minutes = ((t[1] - '0') * 10 + (t[2] - '0')) * 60 + (t[4] - '0') * 10 + (t[5] - '0');
  return t[0] == '-' ? minutes : -minutes;
}

TDateTime ConvertLocalToUtc(std::string_view offset, TDateTime dateTime) {
  if (dateTime == 0) dateTime = Now();
  std::string zone(offset);
  if (zone.empty()) {
    zone = GetSystemTimeZoneOffset();
  } else {
    // The shape is tested before the digits are cut out, and -1 carries any failure to the single
    // range check below.
    const bool shape = zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':';
    const int hour = shape ? NumberOr(zone.substr(1, 2), -1) : -1;
    const int minute = shape ? NumberOr(zone.substr(4, 2), -1) : -1;
    if (hour < 0 || hour > 14 || minute < 0 || minute > 60) return 0;
  }
  // A day has 1440 minutes, so "-03:00" adds 180 / 1440 = 0.125 day.
  return dateTime + GetTimeZoneOffsetMinutes(zone) / 1440.0;
}

}  // namespace velnor
