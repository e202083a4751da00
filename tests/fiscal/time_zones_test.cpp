/*
 * Checks how a moment is given its UTC offset under the three detection modes: by state table, by
 * a text set by hand, or by the machine's own zone. The fixture owns one TTimeZoneConf, and the
 * free functions take it as an argument, so the mode set on it decides which source answers.
 * Manual mode also covers the setter's validation. The system mode test changes the TZ variable of
 * the whole process and puts it back at its end.
 */
#include "fiscal/time/time_zones.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/time/clock.h"

namespace velnor {
namespace {

// A setting of per-state time zones, which each test may change.
class TimeZones : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so a mode or offset set in one test does not
  // reach the next.
  void SetUp() override { zone_.SetModoDeteccao(tzPCN); }
  TTimeZoneConf zone_;
};

TDateTime At(int y, int m, int d, int h = 0, int n = 0) { return EncodeDate(y, m, d) + EncodeTime(h, n, 0); }

TEST_F(TimeZones, StateOffsetsWithDaylightSaving) {
  struct Case {
    const char* uf;
    TDateTime when;
    const char* offset;
  };
  // Rows come in pairs around a change: SP is -03:00 at 23:00 on 3 November 2018 and -02:00 at
  // midnight. An empty state reads as SP does on the same day, while the unknown XX gets -03:00.
  const Case cases[] = {
      {"SP", At(2018, 1, 15, 10), "-02:00"}, {"SP", At(2019, 3, 1), "-03:00"},
      {"SP", At(2020, 1, 15), "-03:00"},     {"MT", At(2018, 1, 15), "-03:00"},
      {"AM", At(2018, 1, 15), "-04:00"},     {"AM", At(2018, 7, 15), "-04:00"},
      {"AC", At(2018, 1, 15), "-05:00"},     {"BA", At(2018, 1, 15), "-03:00"},
      {"91", At(2018, 1, 15), "-02:00"},     {"", At(2018, 1, 15), "-02:00"},
      {"XX", At(2018, 1, 15), "-03:00"},
      // Carnival Sunday of 2012 was the third Sunday of February: the season ends a week later.
      {"SP", At(2012, 2, 25, 12), "-02:00"}, {"SP", At(2012, 2, 26, 0, 1), "-03:00"},
      // Season 2018/2019: first Sunday of November to the third Sunday of February.
      {"SP", At(2018, 11, 3, 23), "-03:00"}, {"SP", At(2018, 11, 4), "-02:00"},
      {"SP", At(2019, 2, 16, 23), "-02:00"}, {"SP", At(2019, 2, 17, 10), "-03:00"},
      {"SP", At(2017, 10, 15), "-02:00"},    {"SP", At(2017, 10, 14, 23), "-03:00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetUFTimeZoneOffset(zone_, c.uf, c.when), c.offset) << c.uf << " " << FormatDateTimeISO(c.when);
}

TEST_F(TimeZones, FormatsWithTheStateOffset) {
  // The offset is appended, not applied: 10:20:30 goes in and comes out as 10:20:30.
  EXPECT_EQ(FormatDateTimeWithUFOffset(zone_, 35, At(2019, 3, 1, 10, 20) + EncodeTime(0, 0, 30)),
            "2019-03-01T10:20:30-03:00");
  EXPECT_EQ(FormatDateTimeWithUFOffset(zone_, 29, At(2018, 1, 15)), "2018-01-15T00:00:00-03:00");
  EXPECT_DOUBLE_EQ(AdjustDateTimeForUF(35, 123.25), 123.25);
}

TEST_F(TimeZones, ManualOffsetSetter) {
  TTimeZoneConf& conf = zone_;
  conf.SetModoDeteccao(tzManual);
  EXPECT_FALSE(conf.TimeZoneStr().empty());  // the machine's offset
  struct Case {
    const char* value;
    const char* message;
  };
  const Case rejected[] = {
      {"-3:00", "Tamanho de TimeZone deve ser 6. Ex: -03:00"},
      {"*03:00", "Primeiro caractere deve ser \"+,-\". Ex: -03:00"},
      {"-03-00", "Quarto caractere deve ser \":\". Ex: -03:00"},
      {"-12:00", "Hora deve estar entre -11 a +14. Ex: -03:00"},
      {"+1a:00", "Hora deve estar entre -11 a +14. Ex: -03:00"},
      {"-03:60", "Minuto deve estar entre 0 a 59. Ex: -03:00"},
  };
  // A valid value goes in first, so that the loop can tell a refused value left it untouched.
  conf.SetTimeZoneStr("-03:00");
  for (const Case& c : rejected) {
    try {
      conf.SetTimeZoneStr(c.value);
      ADD_FAILURE() << c.value << " accepted";
    } catch (const ETimeZoneError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_EQ(conf.TimeZoneStr(), "-03:00");
  }
  conf.SetTimeZoneStr("+14:00");
  EXPECT_EQ(conf.TimeZoneStr(), "+14:00");
  // The manual offset wins over the state's: SP would otherwise read -02:00 on this date.
  EXPECT_EQ(GetUFTimeZoneOffset(zone_, "SP", At(2018, 1, 15)), "+14:00");
  conf.SetModoDeteccao(tzPCN);
  EXPECT_EQ(conf.TimeZoneStr(), "");
  conf.SetTimeZoneStr("-05:00");  // ignored outside manual mode
  EXPECT_EQ(conf.TimeZoneStr(), "");
}

TEST_F(TimeZones, SystemModeFollowsTheMachine) {
  const char* saved = std::getenv("TZ");
  // Copied because setenv may invalidate the pointer that getenv returned.
  const std::string previous = saved ? saved : "";
  setenv("TZ", "UTC+3", 1);  // POSIX sign: three hours west
  tzset();
  zone_.SetModoDeteccao(tzSistema);
  EXPECT_EQ(GetSystemTimeZoneOffset(), "-03:00");
  EXPECT_EQ(GetUFTimeZoneOffset(zone_, "AM", At(2018, 1, 15)), "-03:00");
  setenv("TZ", "UTC-5:30", 1);
  tzset();
  EXPECT_EQ(GetSystemTimeZoneOffset(), "+05:30");
  // Tells an unset TZ from an empty one. The checks above are EXPECTs, which do not leave the
  // test, so this runs even after a mismatch.
  if (saved) setenv("TZ", previous.c_str(), 1); else unsetenv("TZ");
  tzset();
}

}  // namespace
}  // namespace velnor
