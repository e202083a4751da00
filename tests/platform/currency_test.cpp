/*
 * Pins an amount type that keeps money as a 64-bit count of ten-thousandths, so 1.5 is raw 15000.
 * Reading is compared with PlainRaw, a 128-bit reference, and with CheckedThenRead, which
 * validates and splits a text before handing it to PlainRaw; writing is compared with text built
 * in the test. Refused texts must leave the target untouched, while arithmetic and rounding that
 * pass the range raise std::out_of_range. The range is symmetrical: INT64_MIN can be held raw but
 * is one past it.
 */
#include "platform/numbers/currency.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace velnor {
namespace {

// The fifth fraction digit decides the rounding: 2.67495 becomes 26750 and 2.67494 stays 26749. A
// separator other than the one passed, or an exponent, is refused.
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

// Every digit through 128 bits, then the range check: the plain reading of
// sign, integer and fraction digits.
bool PlainRaw(const std::string& integer, const std::string& fraction, bool negative, std::int64_t& raw) {
  // Each step leaves at most INT64_MAX, so the next multiplication by 10 and the later scaling by
  // 10000 stay far inside 128 bits however many digits are given.
  __int128 value = 0;
  for (char c : integer) {
    value = value * 10 + (c - '0');
    if (value > INT64_MAX) return false;
  }
  for (std::size_t i = 0; i < 4; ++i) value = value * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
  // No digit after the fifth counts: 4999 followed by 5 becomes 5000, and 9999 followed by 5
  // carries into the whole units.
  if (fraction.size() > 4 && fraction[4] >= '5') ++value;
  // Second check, needed after scaling and rounding: 922337203685477 with "5807" is INT64_MAX
  // exactly, while "58075" rounds to one more and is refused.
  if (value > INT64_MAX) return false;
  raw = static_cast<std::int64_t>(negative ? -value : value);
  return true;
}

// Amounts around the digit counts where the reading changes its arithmetic
// and around the limits of the range.
TEST(Currency, ParsesEveryDigitCountAsThePlainReading) {
  const char* integers[] = {"", "0", "7", "99999999999999", "12345678901234", "123456789012345",
                            "999999999999999", "922337203685477", "922337203685478",
                            "0000000000000000001", "00000000000000922337203685477",
                            "9223372036854775807", "92233720368547758070"};
  const char* fractions[] = {"", "5", "4999", "49995", "99995", "00005", "12344", "5807", "58074",
                             "58075", "5808", "000000000000000000009"};
  int read = 0;
  for (const char* integer : integers) {
    for (const char* fraction : fractions) {
      for (const bool negative : {false, true}) {
        for (const bool separator : {false, true}) {
          // Without a separator the fraction digits would run into the integer part, and PlainRaw
          // would be given a different number than the text.
          if (!separator && *fraction != '\0') continue;
          const std::string text = std::string(negative ? "-" : "") + integer + (separator ? "." : "") + fraction;
          // PlainRaw would read no digits at all as 0, whereas such a text is no number.
          if (*integer == '\0' && *fraction == '\0') continue;
          std::int64_t expected = 0;
          const bool ok = PlainRaw(integer, fraction, negative, expected);
          // A raw -7 marks the target, so a refusal that still writes to it shows up.
          Currency v = Currency::FromRaw(-7);
          EXPECT_EQ(Currency::TryParse(text, '.', v), ok) << text;
          EXPECT_EQ(v.Raw(), ok ? expected : -7) << text;
          read += ok;
        }
      }
    }
  }
  // Guards against both sides agreeing by refusing everything.
  EXPECT_GT(read, 100);
}

// The reading with every character checked before the digits are composed:
// blanks around, a sign, the first separator, digits on both sides.
bool CheckedThenRead(std::string_view text, char separator, std::int64_t& raw) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  // One sign at most is taken, and only directly before the rest: "+-1" leaves "-1" and "- 1"
  // leaves " 1", both stopped by the digit check.
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  // Splits at the first separator; a second one stays in the fraction and fails as a non-digit.
  // With none, substr takes the whole text as the integer part.
  const std::size_t at = text.find(separator);
  const std::string integer(text.substr(0, at));
  const std::string fraction(at == std::string_view::npos ? std::string_view() : text.substr(at + 1));
  if (integer.empty() && fraction.empty()) return false;
  for (const std::string* digits : {&integer, &fraction})
    for (char c : *digits)
      if (c < '0' || c > '9') return false;
  return PlainRaw(integer, fraction, negative, raw);
}

// Digits are checked while they are composed: any text, hostile ones included,
// reads as when every character was checked first.
TEST(Currency, ParsesAnyTextAsWhenCheckedFirst) {
  std::vector<std::string> texts = {
      "1x",          "x1",         "1.2x",        "1.2345x",      "1.23456x",   "1.2345 6",
      "12345678901234x.5",         "123456789012345x",            "99999999999999999999x",
      "1.5.",        "1..5",       "\xC3\xA7" "1", "1\xFF",       "\t-1.5\n",   "- 1",
      "+-1",         "1-",         "0x10",        "١",            "1/2",        ":",
  };
  // Characters on either side of the digits, and the two separators.
  std::mt19937 random(88);
  // Digits fill 40 of the 49 places, so a useful share of the texts is valid. '/' and ':' are the
  // neighbours of '0' and '9' in ASCII, and \x80 is negative where char is signed.
  const std::string_view alphabet = "0123456789012345678901234567890123456789.,-+ /:\t\x80";
  for (int n = 0; n < 20000; ++n) {
    std::string text(random() % 24, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    texts.push_back(std::move(text));
  }
  int read = 0;
  for (const std::string& text : texts) {
    for (const char separator : {'.', ','}) {
      std::int64_t expected = 0;
      const bool ok = CheckedThenRead(text, separator, expected);
      Currency v = Currency::FromRaw(-7);
      ASSERT_EQ(Currency::TryParse(text, separator, v), ok) << text;
      ASSERT_EQ(v.Raw(), ok ? expected : -7) << text;
      read += ok;
    }
  }
  EXPECT_GT(read, 1000);
}

// Separators before the last are dropped as grouping, which makes "1.000" one unit and not a
// thousand.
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
  // In "1,,2" the first comma is dropped and the second is the decimal one, giving 1.2. Blanks are
  // accepted at the ends only, and a sign only in front.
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

// Halves round away from zero: 2.675 gives 2.68 and -2.675 gives -2,68. A value that rounds to
// zero loses its sign. INT64_MIN, though past the range, can still be written.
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

// Digits are written two at a time: every digit count of both parts, and the
// limits of the range, must read as a plain decimal writing gives them.
TEST(Currency, WritesEveryDigitCountAsThePlainWriting) {
  std::vector<std::int64_t> raws = {0, 1, -1, 5, -5, 49, 50, -50, 9999, 10000, -10000, 99995,
                                    INT64_MAX, INT64_MIN, INT64_MIN + 1};
  // The bound is INT64_MAX / 10, so the last power is 10^17; 7 * power + 3 and the final
  // multiplication both still fit in 64 bits.
  for (std::int64_t power = 1; power <= INT64_MAX / 10; power *= 10)
    for (const std::int64_t raw : {power - 1, power, power + 1, 7 * power + 3})
      for (const std::int64_t sign : {1, -1}) raws.push_back(sign * raw);
  for (const std::int64_t raw : raws)
    for (int decimals = 0; decimals <= 4; ++decimals) {
      // Widened before negating because -INT64_MIN does not fit in 64 bits.
      const auto magnitude = static_cast<unsigned __int128>(raw < 0 ? -static_cast<__int128>(raw) : raw);
      std::uint64_t step = 1;
      for (int i = decimals; i < 4; ++i) step *= 10;
      // Half a step is added before dividing: raw 26750 at two decimals has step 100, giving 26800
      // / 100 = 268, which scale 100 splits into 2 and 68.
      const auto rounded = static_cast<std::uint64_t>((magnitude + step / 2) / step);
      std::uint64_t scale = 1;
      for (int i = 0; i < decimals; ++i) scale *= 10;
      std::string expected = std::to_string(rounded / scale);
      if (decimals > 0) {
        const std::string fraction = std::to_string(rounded % scale);
        expected += ',' + std::string(decimals - fraction.size(), '0') + fraction;
      }
      // Raw -49 at two decimals rounds to 0 and is written without a sign; -50 becomes -0,01.
      if (raw < 0 && rounded != 0) expected.insert(0, "-");
      EXPECT_EQ(Currency::FromRaw(raw).ToString(decimals, ','), expected) << raw << " to " << decimals;
    }
}

// Rounding without text gives what the written text reads back as.
TEST(Currency, RoundedIsItsTextReadBack) {
  const std::int64_t raws[] = {0,     1,      -1,     49,        50,         -50,       4999,
                               5000,  -5000,  26750,  -26749,    99995,      -99995,    123456789,
                               -5,    15,     -15,    8999999999999999, -8999999999999999};
  for (const std::int64_t raw : raws)
    for (int decimals = 0; decimals <= 4; ++decimals) {
      const Currency value = Currency::FromRaw(raw);
      Currency read;
      ASSERT_TRUE(Currency::TryParseAnySeparator(value.ToString(decimals), read)) << raw;
      EXPECT_EQ(value.Rounded(decimals), read) << raw << " to " << decimals;
    }
}

// Arithmetic whose result lies beyond the range raises rather than wraps, at
// both ends; up to the range it is exact. The most negative 64-bit value is one
// past the range (its magnitude has no positive counterpart).
TEST(Currency, ArithmeticBeyondTheRangeRaises) {
  Currency largest;
  ASSERT_TRUE(Currency::TryParse("922337203685477.5807", '.', largest));
  Currency whole;
  ASSERT_TRUE(Currency::TryParse("922337203685477", '.', whole));
  const Currency tick = Currency::FromRaw(1);
  // The order matters: adding tick first would pass the range and raise.
  EXPECT_EQ(largest - tick + tick, largest);
  EXPECT_EQ(-largest - -tick + -tick, -largest);
  EXPECT_EQ((-largest).Raw(), -INT64_MAX);
  EXPECT_EQ(whole - whole - whole, -whole);
  EXPECT_EQ(Currency::FromInteger(922337203685477), whole);
  EXPECT_EQ(Currency::FromInteger(-922337203685477), -whole);

  // The largest negated, minus one, would be INT64_MIN, which fits in 64 bits but lies past the
  // range, so testing for machine overflow alone is not enough. INT64_MIN / 2 times 10000 is a
  // multiple of 2^64 and would wrap to 0, an answer that looks valid.
  const struct {
    const char* what;
    Currency (*compute)(Currency largest, Currency whole);
  } beyond[] = {
      {"two of the largest whole amounts added", [](Currency, Currency w) { return w + w; }},
      {"the largest plus a ten-thousandth", [](Currency l, Currency) { return l + Currency::FromRaw(1); }},
      {"the most negative minus a ten-thousandth", [](Currency l, Currency) { return -l - Currency::FromRaw(1); }},
      {"a negative minus the largest", [](Currency l, Currency w) { return -w - l; }},
      {"the largest minus a negative", [](Currency l, Currency w) { return l - -w; }},
      {"the negation of the most negative 64-bit value",
       [](Currency, Currency) { return -Currency::FromRaw(INT64_MIN); }},
      {"added in place", [](Currency l, Currency) { return l += l; }},
      {"subtracted in place", [](Currency l, Currency) { return (-l) -= l; }},
      {"whole units past the range", [](Currency, Currency) { return Currency::FromInteger(922337203685478); }},
      {"whole units below it", [](Currency, Currency) { return Currency::FromInteger(INT64_MIN / 2); }},
  };
  for (const auto& c : beyond) EXPECT_THROW(c.compute(largest, whole), std::out_of_range) << c.what;

  // A failed sum in place leaves the amount as it was.
  Currency total = largest;
  EXPECT_THROW(total += tick, std::out_of_range);
  EXPECT_EQ(total, largest);
  try {
    total += total;
    ADD_FAILURE() << "no exception";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Número fora da faixa monetária");
  }
}

// Rounding the largest amounts: exact while the rounded value fits, raised past it.
TEST(Currency, RoundingTheLargestAmounts) {
  // Rounding can carry past the end: a raw value ending in 5807 would end in 5810 at three
  // decimals, above INT64_MAX, while at two decimals it ends in 5800. INT64_MIN itself is past the
  // range, yet at two decimals it rounds to a value inside it.
  const struct {
    std::int64_t raw;
    int decimals;
    std::int64_t rounded;  // 0: raises
  } cases[] = {
      {INT64_MAX, 4, INT64_MAX},
      {INT64_MAX, 3, 0},
      {9223372036854775804, 3, 9223372036854775800},
      {INT64_MAX, 2, 9223372036854775800},
      {INT64_MAX, 1, 0},
      {INT64_MAX, 0, 0},
      {-INT64_MAX, 2, -9223372036854775800},
      {-INT64_MAX, 0, 0},
      {9223372036854774999, 0, 9223372036854770000},
      {-9223372036854774999, 0, -9223372036854770000},
      {INT64_MIN, 2, -9223372036854775800},
      {INT64_MIN, 0, 0},
  };
  for (const auto& c : cases) {
    const Currency value = Currency::FromRaw(c.raw);
    if (c.rounded == 0)
      EXPECT_THROW(value.Rounded(c.decimals), std::out_of_range) << c.raw << " to " << c.decimals;
    else
      EXPECT_EQ(value.Rounded(c.decimals).Raw(), c.rounded) << c.raw << " to " << c.decimals;
  }
}

TEST(Currency, DoublesOutsideTheRangeRaise) {
  // The double holds this whole number exactly, but its raw value needs more than 53 bits, so
  // scaling within a double would lose the last digits.
  EXPECT_EQ(Currency::FromDouble(-922337203685477.0).Raw(), -9223372036854770000);
  // NaN fails every ordered comparison, so a check that only asks whether the value is too large
  // or too small would let it through.
  for (double bad : {1e20, -1e20, std::nan(""), HUGE_VAL})
    EXPECT_THROW(Currency::FromDouble(bad), std::out_of_range) << bad;

  Currency v = Currency::FromInteger(1);
  // This reading accepts an exponent, unlike TryParse; past the range it answers false instead of
  // raising and leaves v alone.
  EXPECT_FALSE(TryTextToCurrency("922337203685477.6E0", '.', v));  // just past the range
  EXPECT_EQ(v, Currency::FromInteger(1));
  ASSERT_TRUE(TryTextToCurrency("1,5E3", ',', v));
  EXPECT_EQ(v, Currency::FromInteger(1500));
}

}  // namespace
}  // namespace velnor
