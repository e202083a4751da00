/*
 * Pins how date texts are written and read, from the compact and ISO forms to the looser readers,
 * with At building the expected value. The readers differ on empty text: the compact one raises,
 * while the flexible and loose ones answer 0. Where a reader is given a time zone suffix it drops
 * it and keeps the time as written; the offset functions at the end are what give it a meaning.
 */
#include "platform/time/date_time_text.h"

#include <gtest/gtest.h>

#include "platform/base/errors.h"

namespace velnor {
namespace {

TDateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0, int ms = 0) {
  return EncodeDate(y, m, d) + EncodeTime(h, n, s, ms);
}

TEST(DateTimeText, SlashFormats) {
  EXPECT_EQ(FormatDateWithSlashes(At(2019, 3, 1, 10, 20, 30)), "01/03/2019");
  EXPECT_EQ(FormatDateTimeWithSlashes(At(2019, 3, 1, 10, 20, 30)), "01/03/2019 10:20:30");
  EXPECT_EQ(FormatDateWithSlashes("YYYY/MM/DD", At(2019, 3, 1, 10)), "2019/03/01");
  // An empty mask is the default one.
  EXPECT_EQ(FormatDateWithSlashes("", At(2019, 3, 1, 10)), "01/03/2019");
  EXPECT_EQ(FormatDateTimeWithSlashes("", At(2019, 3, 1, 10, 20, 30)), "01/03/2019 10:20:30");
}

TEST(DateTimeText, CompactAndIso) {
  EXPECT_DOUBLE_EQ(ParseCompactDateTime(" 20190301102030 "), At(2019, 3, 1, 10, 20, 30));
  EXPECT_DOUBLE_EQ(ParseCompactDateTime("20190301"), At(2019, 3, 1));
  EXPECT_THROW(ParseCompactDateTime("20191301000000"), EConvertError);
  EXPECT_THROW(ParseCompactDateTime(""), EConvertError);
  EXPECT_EQ(FormatCompactDateTime(At(2019, 3, 1, 10, 20, 30)), "20190301102030");
  EXPECT_DOUBLE_EQ(ParseIsoDateTime("2019-03-01T10:20:30.123-03:00"), At(2019, 3, 1, 10, 20, 30, 123));
  EXPECT_DOUBLE_EQ(ParseIsoDateTime("2019-03-01"), At(2019, 3, 1));
  // An unreadable hour counts as 0 while the minutes are kept, yet a letter in the date part
  // raises.
  EXPECT_DOUBLE_EQ(ParseIsoDateTime("2019-03-01Txx:20"), At(2019, 3, 1, 0, 20));
  EXPECT_THROW(ParseIsoDateTime("2019-0a-01"), EConvertError);
  // The offset is appended as text, with Z for an empty one; the time itself is not shifted.
  EXPECT_EQ(FormatIsoDateTimeUtc("", At(2019, 3, 1, 10, 20, 30, 5)), "2019-03-01T10:20:30.005Z");
  EXPECT_EQ(FormatIsoDateTimeUtc("-03:00", At(2019, 3, 1)), "2019-03-01T00:00:00.000-03:00");
}

TEST(DateTimeText, FlexibleParsing) {
  EXPECT_DOUBLE_EQ(ParseDateTimeFlexible("0"), 0);
  EXPECT_DOUBLE_EQ(ParseDateTimeFlexible(""), 0);
  EXPECT_DOUBLE_EQ(ParseDateTimeFlexible("15/03/2019 10:20:30Z"), At(2019, 3, 15, 10, 20, 30));
  EXPECT_DOUBLE_EQ(ParseDateTimeFlexible("2019-03-15 10:20:30-03:00", "YYYY/MM/DD"),
                   At(2019, 3, 15, 10, 20, 30));
  EXPECT_DOUBLE_EQ(ParseDateTimeFlexible("15.03.2019"), At(2019, 3, 15));
  EXPECT_THROW(ParseDateTimeFlexible("31/02/2019"), EConvertError);
  EXPECT_THROW(ParseDateTimeFlexible("abc"), EConvertError);
  // Checked last: the masks and failures above must leave the global settings as they were.
  EXPECT_EQ(FormatSettings().ShortDateFormat, "dd/mm/yyyy");
}

TEST(DateTimeText, LooseDates) {
  struct Case {
    const char* text;
    TDateTime expected;
  };
  // Without a day the first of the month is taken. Month names may be in capitals, and "out" is
  // October in Portuguese. The time survives, but its milliseconds and offset do not.
  const Case cases[] = {
      {"2019-MAR-15", At(2019, 3, 15)},
      {"2019-03-15T10:00:00.123-03:00", At(2019, 3, 15, 10)},
      {"201903", At(2019, 3, 1)},
      {"20190315", At(2019, 3, 15)},
      {"2019/03", At(2019, 3, 1)},
      {"0000/00/00", 0},
      {"", 0},
      {"2019-out-15", At(2019, 10, 15)},
      {"2019-03-15Z", At(2019, 3, 15)},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ParseLooseDate(c.text), c.expected) << c.text;
  EXPECT_DOUBLE_EQ(ParseLooseDate("03/2019", "DD/MM/YYYY"), At(2019, 3, 1));
  EXPECT_DOUBLE_EQ(ParseLooseDate("15/03/19", "DD/MM/YYYY"), At(2019, 3, 15));
}

TEST(DateTimeText, OffsetsAndUtc) {
  // The result is what must be added to local time to reach UTC, hence the turned sign: +05:30
  // gives -(5 * 60 + 30) = -330. Text without an offset gives -1.
  EXPECT_EQ(GetTimeZoneOffsetMinutes("2019-03-01T10:00:00-03:00"), 180);
  EXPECT_EQ(GetTimeZoneOffsetMinutes("2019-03-01T10:00:00+05:30"), -330);
  EXPECT_EQ(GetTimeZoneOffsetMinutes("2019-03-01T10:00:00Z"), 0);
  EXPECT_EQ(GetTimeZoneOffsetMinutes("2019-03-01T10:00:00"), -1);
  EXPECT_DOUBLE_EQ(ConvertLocalToUtc("-03:00", At(2019, 3, 1, 10)), At(2019, 3, 1, 13));
  EXPECT_DOUBLE_EQ(ConvertLocalToUtc("+05:30", At(2019, 3, 1, 10)), At(2019, 3, 1, 4, 30));
  // A malformed offset gives 0 instead of raising: a single hour digit, no sign, an hour of 15 or
  // a minute of 61.
  for (const char* bad : {"-3:00", "03:00:", "-15:00", "-03:61", "x03:00"})
    EXPECT_DOUBLE_EQ(ConvertLocalToUtc(bad, At(2019, 3, 1)), 0) << bad;
}

}  // namespace
}  // namespace velnor
