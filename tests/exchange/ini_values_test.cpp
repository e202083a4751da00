// Value encodings of the exchange INI: decimals both ways, integers, dates.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "exchange/ini_values.h"
#include "platform/base/errors.h"

namespace velnor::exchange {
namespace {

// Raw() counts ten-thousandths, so 1234,5 is 12345000. The last mark is the decimal one and
// earlier marks only group: 1.234.567 reads as 1234.567. The cases around half a unit fix the tie
// rule: 0,00015 is 1.5 units and 0.00025 is 2.5, and both give 2, while 0.00035 is 3.5 and gives
// 4.
TEST(ExchangeIniValues, CurrencyParsedFromTextWithTiesToEven) {
  struct Case {
    const char* text;
    std::int64_t raw;
  };
  const Case cases[] = {
      {"1234,5", 12345000},   {"1234.5", 12345000},    {"1.234,56", 12345600},
      {"1,234.56", 12345600}, {"1.234.567", 12345670}, {"0,00005", 0},
      {"0,00015", 2},         {"0.00025", 2},          {"0.00035", 4},
      {"0,000151", 2},        {"-0,00015", -2},        {" 7 ", 70000},
      {"1E3", 10000000},      {"2,5e-4", 2},           {"+3", 30000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto value = ParseCurrency(c.text);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->Raw(), c.raw);
  }
  // The seventeen nines are well formed but overflow: scaled by 10000 they pass the 64-bit range,
  // so the result is empty, not wrapped.
  for (const char* bad : {"", "abc", "1,2x", "-", ",", "1e", "99999999999999999"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseCurrency(bad).has_value());
  }
}

// Unlike a currency, this value keeps more than four decimals, as 12.3456789 shows.
TEST(ExchangeIniValues, DecimalsTakeEitherMark) {
  EXPECT_DOUBLE_EQ(*ParseDecimal("1234,5"), 1234.5);
  EXPECT_DOUBLE_EQ(*ParseDecimal("1.234,56"), 1234.56);
  EXPECT_DOUBLE_EQ(*ParseDecimal("12.3456789"), 12.3456789);
  EXPECT_FALSE(ParseDecimal("dez").has_value());
  EXPECT_FALSE(ParseDecimal("").has_value());
}

TEST(ExchangeIniValues, IntegersInDecimalOrHexadecimal) {
  EXPECT_EQ(ParseInteger("42"), 42);
  EXPECT_EQ(ParseInteger("-7"), -7);
  EXPECT_EQ(ParseInteger("0x1F"), 31);
  EXPECT_EQ(ParseInteger("0XfF"), 255);
  EXPECT_EQ(ParseInteger("2147483647"), 2147483647);
  // A bare 0x has no digits, and 2147483648 is one past the 32-bit maximum accepted above, so both
  // come back empty.
  for (const char* bad : {"", "1.5", "abc", "0x", "2147483648", "12a"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseInteger(bad).has_value());
  }
}

TEST(ExchangeIniValues, LongIntegersInDecimal) {
  EXPECT_EQ(ParseLongInteger(" 999999999999999 "), 999999999999999);
  EXPECT_EQ(ParseLongInteger("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
  // The hexadecimal form that ParseInteger takes is refused here, and 9223372036854775808 is one
  // past the largest 64-bit value.
  for (const char* bad : {"", "1.5", "0x1F", "9223372036854775808", "12a"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseLongInteger(bad).has_value());
  }
}

TEST(ExchangeIniValues, DecimalsWrittenPlainWithTheSeparator) {
  const TFormatSettings comma = TFormatSettings::Brazilian();
  const TFormatSettings point = TFormatSettings::Invariant();
  EXPECT_EQ(FormatDecimal(Currency::FromRaw(100000), comma), "10");
  EXPECT_EQ(FormatDecimal(Currency::FromRaw(105000), comma), "10,5");
  EXPECT_EQ(FormatDecimal(Currency::FromRaw(105000), point), "10.5");
  EXPECT_EQ(FormatDecimal(Currency::FromRaw(-1), comma), "-0,0001");
  EXPECT_EQ(FormatDecimal(Currency(), comma), "0");
  EXPECT_EQ(FormatDecimal(4.0, comma), "4");
  // The sum is 0.30000000000000004 as a double, so the writer has to round to fewer digits than
  // would identify it exactly. The two lines after it rule out exponent notation for very small
  // and very large values.
  EXPECT_EQ(FormatDecimal(0.1 + 0.2, comma), "0,3");
  EXPECT_EQ(FormatDecimal(1e-7, comma), "0,0000001");
  EXPECT_EQ(FormatDecimal(1e20, comma), "100000000000000000000");
  EXPECT_EQ(FormatDecimal(-12.3456789, point), "-12.3456789");
}

TEST(ExchangeIniValues, DateTimesWithoutMidnightAndWithOffsetsCut) {
  const TFormatSettings fs = TFormatSettings::Brazilian();
  const TDateTime midnight = EncodeDate(2024, 3, 16);
  const TDateTime morning = midnight + EncodeTime(10, 30, 5);
  EXPECT_EQ(FormatDateTime(midnight, fs), "16/03/2024");
  EXPECT_EQ(FormatDateTime(morning, fs), "16/03/2024 10:30:05");
  EXPECT_EQ(FormatDate(morning, fs), "16/03/2024");
  EXPECT_DOUBLE_EQ(ParseDateTime("16/03/2024", fs), midnight);
  // The suffix is dropped, not applied: 10:30:05-03:00 stays 10:30:05, with no shift to UTC.
  // Dashes and dots pass as date separators as long as the day comes first.
  EXPECT_DOUBLE_EQ(ParseDateTime("16-03-2024 10:30:05Z", fs), morning);
  EXPECT_DOUBLE_EQ(ParseDateTime("16.03.2024 10:30:05-03:00", fs), morning);
  EXPECT_DOUBLE_EQ(ParseDateTime("0", fs), 0);
  // Empty text means no date and gives 0, whereas unreadable text raises.
  EXPECT_DOUBLE_EQ(ParseDateTime("", fs), 0);
  EXPECT_THROW(ParseDateTime("ontem", fs), EConvertError);
  EXPECT_THROW(ParseDateTime("2024-03-16", fs), EConvertError);
}

}  // namespace
}  // namespace velnor::exchange
