#include "platform/currency.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace velnor {
namespace {

TEST(Currency, ParsesDecimalTextExactly) {
  struct Case {
    const char* text;
    char separator;
    std::int64_t raw;
  };
  const Case cases[] = {
      {"0.1", '.', 1000},           {"1234,56", ',', 12345600},  {"-0,0001", ',', -1},
      {" 7 ", '.', 70000},          {"2.67495", '.', 26750},     {"2.67494", '.', 26749},
      {".5", '.', 5000},            {"922337203685477.5807", '.', INT64_MAX},
  };
  for (const Case& c : cases) {
    Currency v;
    ASSERT_TRUE(Currency::TryParse(c.text, c.separator, v)) << c.text;
    EXPECT_EQ(v.Raw(), c.raw) << c.text;
  }
  Currency v;
  for (const char* bad : {"", "-", "1.2.3", "1,5", "abc", "1e3", "99999999999999999999"})
    EXPECT_FALSE(Currency::TryParse(bad, '.', v)) << bad;
}

TEST(Currency, AnySeparatorTakesTheLastAsDecimal) {
  Currency v;
  ASSERT_TRUE(Currency::TryParseAnySeparator("1.234,56", v));
  EXPECT_EQ(v, Currency::FromRaw(12345600));
  ASSERT_TRUE(Currency::TryParseAnySeparator("1,234.56", v));
  EXPECT_EQ(v, Currency::FromRaw(12345600));
  ASSERT_TRUE(Currency::TryParseAnySeparator("1.000", v));
  EXPECT_EQ(v, Currency::FromInteger(1));
}

// A text with one separator is read without a cleaned copy; the answers must be
// those of the cleaning, sign, blanks, empty sides and rounding included.
TEST(Currency, AnySeparatorWithOneSeparatorReadsAsCleaned) {
  const struct {
    const char* text;
    bool ok;
    std::int64_t raw;
  } cases[] = {
      {"12,5", true, 125000},    {" -0,0149 ", true, -149}, {"+3.", true, 30000},
      {",5", true, 5000},        {"1,23456", true, 12346},  {"1,,2", true, 12000},
      {"7", true, 70000},        {",", false, 0},           {"-,", false, 0},
      {"1,2x", false, 0},        {"1 ,5", false, 0},        {"1,-5", false, 0},
  };
  for (const auto& c : cases) {
    Currency v = Currency::FromRaw(-7);
    EXPECT_EQ(Currency::TryParseAnySeparator(c.text, v), c.ok) << c.text;
    EXPECT_EQ(v.Raw(), c.ok ? c.raw : -7) << c.text;
  }
}

TEST(Currency, FormatsAndConverts) {
  EXPECT_EQ(Currency::FromRaw(26750).ToString(2), "2.68");
  EXPECT_EQ(Currency::FromRaw(-26750).ToString(2, ','), "-2,68");
  EXPECT_EQ(Currency::FromRaw(-1).ToString(2), "0.00");
  EXPECT_EQ(Currency::FromRaw(12345).ToString(4), "1.2345");
  EXPECT_EQ(Currency::FromRaw(INT64_MIN).ToString(0), "-922337203685478");
  EXPECT_EQ(Currency::FromDouble(0.1 + 0.2).Raw(), 3000);
  EXPECT_EQ(Currency::FromDouble(-2.67495).Raw(), -26750);
  EXPECT_EQ(Currency::FromInteger(3) + Currency::FromRaw(5), Currency::FromRaw(30005));
}

TEST(Currency, DoublesOutsideTheRangeRaise) {
  EXPECT_EQ(Currency::FromDouble(-922337203685477.0).Raw(), -9223372036854770000);
  for (double bad : {1e20, -1e20, std::nan(""), HUGE_VAL})
    EXPECT_THROW(Currency::FromDouble(bad), std::out_of_range) << bad;

  Currency v = Currency::FromInteger(1);
  EXPECT_FALSE(TryTextToCurrency("922337203685477.6E0", '.', v));  // just past the range
  EXPECT_EQ(v, Currency::FromInteger(1));
  ASSERT_TRUE(TryTextToCurrency("1,5E3", ',', v));
  EXPECT_EQ(v, Currency::FromInteger(1500));
}

}  // namespace
}  // namespace velnor
