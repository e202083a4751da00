/*
 * Pins the day-count date type: whole days since 30 December 1899 plus the time as a fraction of a
 * day, so noon is 0.5. Encoding, decoding, masks and parsing are checked against that scale. Now,
 * and parsing a date with an incomplete year and no moment given, depend on the clock; ScopedClock
 * holds it fixed until its scope ends, which keeps the year cases independent of the day they run.
 */
#include "platform/time/datetime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/base/errors.h"
#include "platform/time/clock.h"
#include "platform/time/date_time_reading.h"

namespace velnor {
namespace {

TEST(DateTime, CivilDatesMatchTheDayCount) {
  EXPECT_DOUBLE_EQ(EncodeDate(1899, 12, 30), 0);
  EXPECT_DOUBLE_EQ(EncodeDate(1900, 1, 1), 2);
  EXPECT_DOUBLE_EQ(EncodeDate(1970, 1, 1), kUnixEpoch);
  EXPECT_DOUBLE_EQ(EncodeDate(2024, 2, 29), 45351);
  EXPECT_DOUBLE_EQ(EncodeTime(12, 0, 0), 0.5);
  EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
  EXPECT_THROW(EncodeTime(24, 0, 0), EConvertError);
}

TEST(DateTime, WholeDaysBetween) {
  const TDateTime start = EncodeDate(2024, 2, 28) + EncodeTime(10, 0, 0);
  // Elapsed days, not calendar ones: 0.999 after 10:00 falls on the next date at about 09:58,
  // still less than a full day. The order of the arguments does not matter.
  EXPECT_EQ(DaysBetween(start, start + 0.999), 0);
  EXPECT_EQ(DaysBetween(start + 2.5, start), 2);
  EXPECT_EQ(DaysBetween(start, EncodeDate(2024, 3, 1) + EncodeTime(10, 0, 0)), 2);
}

TEST(DateTime, DecodeRoundsToTheMillisecondAndCarriesMidnight) {
  const CivilDateTime c = DecodeDateTime(EncodeDate(2026, 12, 12) + EncodeTime(23, 59, 58, 999));
  EXPECT_EQ(c.year, 2026);
  EXPECT_EQ(c.day, 12);
  EXPECT_EQ(c.hour, 23);
  EXPECT_EQ(c.second, 58);
  EXPECT_EQ(c.millisecond, 999);
  // This is under a microsecond before midnight, so rounding to the millisecond reaches 24:00 and
  // must carry through day, month and year.
  const CivilDateTime next = DecodeDateTime(EncodeDate(2026, 12, 31) + 0.99999999999);
  EXPECT_EQ(next.year, 2027);
  EXPECT_EQ(next.hour, 0);
}

TEST(DateTime, FormatMasks) {
  const TDateTime dt = EncodeDate(2026, 3, 5) + EncodeTime(7, 8, 9, 45);
  const TFormatSettings fs = TFormatSettings::Brazilian();
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss", dt, fs), "05/03/2026 07:08:09");
  // mm means the month, but after hh it means minutes: 03 in the date and 08 in the time. Quoted
  // text is copied as it is.
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd\"T\"hh:mm:ss.zzz", dt, fs), "2026-03-05T07:08:09.045");
  EXPECT_EQ(FormatDateTime("d/m/yy", dt, fs), "5/3/26");
  EXPECT_EQ(FormatDateTime("dddd, d 'de' mmmm", dt, fs), "quinta-feira, 5 de março");
  EXPECT_EQ(FormatDateTime("ddddd", dt, fs), "05/03/2026");
}

TEST(DateTime, GeneralFormatDropsTheTimeAtMidnight) {
  const TFormatSettings kBrazil = TFormatSettings::Brazilian();
  EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 10) + EncodeTime(14, 5, 9), kBrazil),
            "10/03/2024 14:05:09");
  EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 10), kBrazil), "10/03/2024");
  // A millisecond past midnight is a time, so it is shown even though it prints as 00:00:00.
  EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 10) + EncodeTime(0, 0, 0, 1), kBrazil),
            "10/03/2024 00:00:00");
}

TEST(DateTime, DateAloneAndTimeAlone) {
  const TFormatSettings fs = TFormatSettings::Brazilian();
  TDateTime dt = -1;
  EXPECT_TRUE(TryStrToDate(" 31/12/2023 ", dt, fs));
  EXPECT_DOUBLE_EQ(dt, EncodeDate(2023, 12, 31));
  EXPECT_TRUE(TryStrToTime("10:30:05", dt, fs));
  EXPECT_DOUBLE_EQ(dt, EncodeTime(10, 30, 5));
  for (const char* text : {"", "  /  /", "31/02/2024", "31/12/2023 10:00", "10:30", "x"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(TryStrToDate(text, dt, fs), false);
  }
  for (const char* text : {"", "25:00:00", "31/12/2023", "10:30:05 x"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(TryStrToTime(text, dt, fs), false);
  }
}

// A year left out, or given in two digits, is read against the moment given,
// whatever the clock says; 0 reads it against the clock.
TEST(DateTime, YearLeftOutIsTheGivenMoments) {
  const TFormatSettings fs = TFormatSettings::Brazilian();
  const ScopedClock clock(EncodeDate(2024, 3, 15));
  struct Case {
    const char* text;
    TDateTime now;
    TDateTime date;
  };
  // 79 read against 2031 is 2079, 48 years ahead; against 2024 that would be 55 ahead, and 1979 is
  // taken. Four digits are taken as written.
  const Case cases[] = {
      {"15/03", EncodeDate(2031, 6, 1), EncodeDate(2031, 3, 15)},
      {"15/03", 0, EncodeDate(2024, 3, 15)},
      {"15/03/79", EncodeDate(2031, 6, 1), EncodeDate(2079, 3, 15)},
      {"15/03/79", EncodeDate(2024, 3, 15), EncodeDate(1979, 3, 15)},
      {"15/03/1979", EncodeDate(2131, 6, 1), EncodeDate(1979, 3, 15)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TDateTime date = -1;
    EXPECT_TRUE(TryStrToDate(c.text, date, fs, c.now));
    EXPECT_DOUBLE_EQ(date, c.date);
    EXPECT_TRUE(TryStrToDateTime(std::string(c.text) + " 10:00", date, fs, c.now));
    EXPECT_DOUBLE_EQ(date, c.date + EncodeTime(10, 0, 0));
  }
}

TEST(Clock, CanBeFixedForAScope) {
  {
    ScopedClock fixed(EncodeDate(2020, 1, 2));
    EXPECT_DOUBLE_EQ(Now(), EncodeDate(2020, 1, 2));
  }
  EXPECT_GT(Now(), EncodeDate(2024, 1, 1));
}

TEST(Clock, LocalTimeOfUnixSeconds) {
  const char* zone = std::getenv("TZ");
  // Copied at once, since the pointer from getenv may stop being valid after setenv.
  const std::string saved = zone ? zone : "";
  ::setenv("TZ", "America/Sao_Paulo", 1);
  ::tzset();
  EXPECT_DOUBLE_EQ(UnixSecondsToLocalDateTime(0), EncodeDate(1969, 12, 31) + EncodeTime(21, 0, 0));
  // EXPECT does not leave the test on failure, so the zone is put back in either case; tzset must
  // follow for it to take effect.
  if (zone) ::setenv("TZ", saved.c_str(), 1); else ::unsetenv("TZ");
  ::tzset();
}

}  // namespace
}  // namespace velnor
