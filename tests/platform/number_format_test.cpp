#include "platform/numbers/number_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/base/errors.h"
#include "platform/numbers/currency.h"

namespace velnor {
namespace {

const TFormatSettings kBrazil = TFormatSettings::Brazilian();
const TFormatSettings kDot = TFormatSettings::Invariant();

TEST(FormatFloat, MaskCases) {
  struct Case {
    const char* mask;
    double value;
    const char* expected;
  };
  const Case cases[] = {
      {",0.00", 1234.5, "1.234,50"},
      {",0.00", 2.675, "2,68"},  // half away from zero on the decimal value
      {",0.00", -2.675, "-2,68"},
      {",0.00", 0.005, "0,01"},
      {",0.00", -0.001, "0,00"},
      {"0.00", 1234567.891, "1234567,89"},
      {"#,##0.00", 1234567.891, "1.234.567,89"},
      {"###,###,##0.00", 0, "0,00"},
      {"#00%", 18, "18%"},
      {"#00%", 5, "05%"},
      {"0.###", 1.5, "1,5"},
      {"0.###", 2, "2"},
      {"#.##", 0.5, ",5"},
      {"00000-000", 12345678, "12345-678"},
      {"0", 99.5, "100"},
      {",0.0000", 1e12, "1.000.000.000.000,0000"},
      {"0.00;(0.00)", -3.5, "(3,50)"},
      {"0.00;(0.00);zero", 0, "zero"},
      {"\"R$ \"0.00", 7, "R$ 7,00"},
      {"\"<\"#,##0.00\">\"", -1234567890123.45, "-<1.234.567.890.123,45>"},
      {"#,##0", 1e20, "100.000.000.000.000.000.000"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFloat(c.mask, c.value, kBrazil), c.expected) << c.mask;
}

// Rounding on the shortest decimal form: carries that run through the point
// and add a digit, points far left or right of the digits, signs of values
// that round to zero.
TEST(RoundDecimal, DigitsCases) {
  struct Case {
    double value;
    int decimals;
    const char* integer;
    const char* fraction;
    bool negative;
  };
  const Case cases[] = {
      {9.995, 2, "10", "00", false},         {0.9996, 3, "1", "000", false},
      {-99.5, 0, "100", "", true},           {0.125, 2, "", "13", false},
      {0.0004, 3, "", "000", false},         {-0.0004, 3, "", "000", false},
      {-0.0005, 3, "", "001", true},         {0.00049999, 3, "", "000", false},
      {1.5e-10, 12, "", "000000000150", false}, {1e20, 2, "100000000000000000000", "00", false},
      {123, 0, "123", "", false},            {2.5, -1, "3", "", false},
      {0.0, 2, "", "00", false},             {5e-324, 2, "", "00", false},
      {0.1 + 0.2, 20, "", "30000000000000004000", false}, {999999.9999999, 6, "1000000", "000000", false},
  };
  for (const Case& c : cases) {
    const DecimalDigits d = RoundDecimal(c.value, c.decimals);
    EXPECT_EQ(d.integer, c.integer) << c.value << " " << c.decimals;
    EXPECT_EQ(d.fraction, c.fraction) << c.value << " " << c.decimals;
    EXPECT_EQ(d.negative, c.negative) << c.value << " " << c.decimals;
  }
}

// The shortest decimal form of the value, its digits placed around the point,
// rounded half away from zero as text.
DecimalDigits RoundedAsText(double value, int decimals) {
  char buffer[64];
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific).ptr;
  const std::string text(buffer, end);
  const std::size_t e = text.find('e');
  std::string mantissa = text.substr(0, e);
  mantissa.erase(std::remove(mantissa.begin(), mantissa.end(), '.'), mantissa.end());
  const int point = std::stoi(text.substr(e + 1)) + 1;  // digits before the point
  std::string digits, fraction;
  if (point <= 0) {
    fraction = std::string(-point, '0') + mantissa;
  } else {
    mantissa.resize(std::max<std::size_t>(mantissa.size(), point), '0');
    digits = mantissa.substr(0, point);
    fraction = mantissa.substr(point);
  }
  const std::size_t places = static_cast<std::size_t>(std::max(decimals, 0));
  const bool up = fraction.size() > places && fraction[places] >= '5';
  fraction.resize(places, '0');
  digits += fraction;
  if (up) {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0)
      digits.insert(0, "1");
    else
      ++digits[i - 1];
  }
  DecimalDigits d;
  d.integer = digits.substr(0, digits.size() - places);
  d.integer.erase(0, d.integer.find_first_not_of('0'));
  d.fraction = digits.substr(digits.size() - places);
  d.negative = value < 0 && !d.IsZero();
  return d;
}

// Decimals of few places (amounts, quantities) and doubles of every kind round
// as their shortest decimal form does: near the limits of the short way
// through values of four places, at ties and across carries.
TEST(RoundDecimal, AsTheShortestDecimalForm) {
  std::mt19937_64 random(88);
  std::vector<double> values = {1e11,         std::nextafter(1e11, 0.0), 99999999999.9999, 99999999999.99995,
                                0.00005,      0.00015,                   0.00025,          2.675,
                                1.005,        0.1 + 0.2,                 1e15 + 0.3,       123456789012.3456,
                                5e-5,         4.9999e-5,                 0.99995,          9999.99995};
  for (int i = 0; i < 20000; ++i) {
    // Up to 15 digits, up to 6 of them after the point.
    const auto units = random() % static_cast<std::uint64_t>(std::pow(10.0, 3 + random() % 13));
    values.push_back(static_cast<double>(units) / std::pow(10.0, random() % 7));
    std::uint64_t bits = random();
    double any = 0;
    std::memcpy(&any, &bits, sizeof any);
    if (std::isfinite(any) && std::fabs(any) < 1e20 && std::fabs(any) > 1e-20) values.push_back(any);
  }
  for (const double magnitude : values)
    for (const double value : {magnitude, -magnitude})
      for (int decimals = -1; decimals <= 8; ++decimals) {
        const DecimalDigits got = RoundDecimal(value, decimals), want = RoundedAsText(value, decimals);
        ASSERT_EQ(got.integer, want.integer) << value << " " << decimals;
        ASSERT_EQ(got.fraction, want.fraction) << value << " " << decimals;
        ASSERT_EQ(got.negative, want.negative) << value << " " << decimals;
      }
}

// A Currency of up to 15 digits formats from its double as from its own
// digits: halves round away from zero, and a value that rounds to zero has no
// sign.
TEST(FormatFloat, CurrencyDoublesKeepTheirDigits) {
  const std::int64_t raws[] = {0,           1,           -1,          49,          50,          -50,
                               -49,         150,         -150,        12345,       -12355,      99950,
                               -99950,      99949,       250000,      123456789,   999999999999995,
                               -999999999999995,         999999999999994,        -999999999999999};
  for (const std::int64_t raw : raws) {
    const Currency value = Currency::FromRaw(raw);
    EXPECT_EQ(value.ToString(2, '.'), FormatFloat("0.00", value.ToDouble(), kDot)) << raw;
  }
}

// Masks are parsed once and kept: hundreds of them, and the same one after them,
// each format as their own.
TEST(FormatFloat, ManyMasksInTurn) {
  for (int round = 0; round < 2; ++round) {
    for (int k = 0; k < 300; ++k) {
      const std::string label = std::to_string(k) + ":";
      EXPECT_EQ(FormatFloat("\"" + label + "\"0.00", 1.5 + k, kBrazil), label + std::to_string(1 + k) + ",50");
    }
    EXPECT_EQ(FormatFloat(",0.00", 1234.5, kBrazil), "1.234,50");
  }
}

// The last masks are found again by their text: masks of one length taking
// turns in any order, more of them than are kept, written into one reused
// text, each format as their own.
TEST(FormatFloat, MasksTakingTurnsFormatAsTheirOwn) {
  const std::pair<const char*, const char*> cases[] = {
      {"0.00", "1234,57"},   {"#0.0", "1234,6"},      {"0.000", "1234,568"},
      {"#,##0", "1.235"},    {"00.0000", "1234,5678"}, {"0,0.000", "1.234,568"},
  };
  const std::size_t count = std::size(cases);
  std::string mask;
  for (std::size_t stride : {1, 5, 2, 3, 1})
    for (std::size_t k = 0; k < count; ++k) {
      const auto& [text, expected] = cases[(k * stride) % count];
      mask = text;
      EXPECT_EQ(FormatFloat(mask, 1234.5678, kBrazil), expected) << text << " stride " << stride;
    }
}

TEST(FormatFloat, UsesTheSettingsSeparators) {
  EXPECT_EQ(FormatFloat(",0.00", 1234.5, kDot), "1,234.50");
  EXPECT_EQ(FormatFloat("", 0.1 + 0.2, kBrazil), "0,3");
}

TEST(FloatToStrGeneral, SwitchesToExponentOnlyAtTheExtremes) {
  EXPECT_EQ(FloatToStrGeneral(1234.5, 15, kDot), "1234.5");
  EXPECT_EQ(FloatToStrGeneral(1e20, 15, kDot), "1E20");
  EXPECT_EQ(FloatToStrGeneral(1.5e-7, 15, kBrazil), "1,5E-7");
  EXPECT_EQ(FloatToStrGeneral(0.0001, 15, kDot), "0.0001");
  EXPECT_EQ(FloatToStrGeneral(-7, 15, kDot), "-7");
}

TEST(TextToFloat, AcceptsOnlyTheSettingsDecimalSeparator) {
  double v = 0;
  EXPECT_TRUE(TryTextToFloat(" 12,5 ", v, kBrazil));
  EXPECT_DOUBLE_EQ(v, 12.5);
  EXPECT_TRUE(TryTextToFloat("-1,5E3", v, kBrazil));
  EXPECT_DOUBLE_EQ(v, -1500);
  EXPECT_TRUE(TryTextToFloat(",5", v, kBrazil));
  EXPECT_DOUBLE_EQ(v, 0.5);
  for (const char* bad : {"", "12.5", "1,2,3", "abc", "1e", "inf", "nan", "0x10", "1 2", "+"})
    EXPECT_FALSE(TryTextToFloat(bad, v, kBrazil)) << bad;
  EXPECT_THROW(TextToFloat("x", kBrazil), EConvertError);
}

TEST(StrToInt, DecimalIntegersOnly) {
  struct Case {
    const char* text;
    int expected;  // 99 = not an integer
  };
  const Case cases[] = {{"1", 1},       {"-1", -1},       {"+31", 31},        {" 4", 4},
                        {"4 ", 99},     {"", 99},         {"abc", 99},        {"1a", 99},
                        {"0x1A", 99},   {"+-1", 99},      {"2147483647", 2147483647},
                        {"2147483648", 99}, {"-2147483648", -2147483647 - 1}};
  for (const Case& c : cases) EXPECT_EQ(StrToIntDef(c.text, 99), c.expected) << c.text;
}

}  // namespace
}  // namespace velnor
