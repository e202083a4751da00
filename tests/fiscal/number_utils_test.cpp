/*
 * Checks numeric helpers in two groups: tolerance arithmetic, bit setting and hex conversion
 * first, then parsing and formatting of decimal text. The tests call free functions and share just
 * two constants, the comma-decimal and dot-decimal settings. Some run the same input under both
 * settings to show that the outcome does not depend on them. The widest test takes its expected
 * text from a second formatting routine, so a change to either routine can fail it.
 */
#include "fiscal/codes/number_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "fiscal/codes/math_utils.h"
#include "platform/base/errors.h"

namespace velnor {
namespace {

const TFormatSettings kComma = TFormatSettings::Brazilian();
const TFormatSettings kDot = TFormatSettings::Invariant();

TEST(MathUtils, RoundingAndTolerance) {
  // A tiny distance from an integer is forgiven: 1e-10 short of 3 still gives 3, while 1e-8 short
  // is cut to 2.
  EXPECT_EQ(TruncateWithTolerance(2.9999999999L), 3);
  EXPECT_EQ(TruncateWithTolerance(-2.9999999999L), -3);
  EXPECT_EQ(TruncateWithTolerance(2.99999999L), 2);
  EXPECT_THROW(TruncateWithTolerance(1e30L), std::out_of_range);
  // 2^63 is one more than a signed 64-bit integer can hold, so the bound itself has to be refused.
  EXPECT_THROW(TruncateWithTolerance(9223372036854775808.0L), std::out_of_range);
  EXPECT_THROW(TruncateWithTolerance(std::nanl("")), std::out_of_range);
  EXPECT_DOUBLE_EQ(static_cast<double>(RoundHalfAwayFromZero(2.5L, 0)), 3);
  EXPECT_DOUBLE_EQ(static_cast<double>(RoundHalfAwayFromZero(-2.5L, 0)), -3);
  // The second argument is a power of ten: -2 keeps two decimals, 0 keeps whole units.
  EXPECT_NEAR(static_cast<double>(RoundHalfAwayFromZero(1.2345L, -2)), 1.23, 1e-12);
  EXPECT_EQ(CompareWithTolerance(1.0, 1.005, 0.01), 0);
  EXPECT_EQ(CompareWithTolerance(1.0, 1.02, 0.01), -1);
  EXPECT_EQ(CompareWithTolerance(1.02, 1.0, 0.01), 1);
  // In doubles 1.01 - 1.0 comes out slightly above 0.01, so a bare subtraction and comparison
  // would give -1 here.
  EXPECT_EQ(CompareWithTolerance(1.0, 1.01, 0.01), 0);  // equal to the tolerance
}

TEST(MathUtils, DifferencesBeyondTheRoundingRangeAreNeverEqual) {
  EXPECT_EQ(CompareWithTolerance(1e10, 0, 0.01), 1);
  EXPECT_EQ(CompareWithTolerance(0, 1e10, 0.01), -1);
  // Both operands fit in 64 bits but their difference, 1e19, does not, so scaling it to an integer
  // would overflow.
  EXPECT_EQ(CompareWithTolerance(-5e18, 5e18, 1), -1);
  EXPECT_EQ(CompareWithTolerance(9e9, 9e9 + 0.005, 0.01), 0);
  EXPECT_NE(CompareWithTolerance(std::nan(""), 1.0, 0.01), 0);
}

TEST(MathUtils, SetBitTakesTheBitModulo32) {
  std::int32_t v = 0;
  // 33 modulo 32 is 1, and bit 1 alone makes the value 2.
  SetBit(v, 33);
  EXPECT_EQ(v, 2);
  SetBit(v, 31);
  EXPECT_EQ(static_cast<std::uint32_t>(v), 0x80000002u);
}

TEST(MathUtils, Hex) {
  EXPECT_THROW(HexToBytes("41 42"), EConvertError);
  // An unpaired last digit is dropped: 41 gives "A" and the final 4 is ignored.
  EXPECT_EQ(HexToBytes("414"), "A");
  EXPECT_EQ(HexToBytes(" 4a6B\r\n"), "Jk");
  EXPECT_EQ(HexToBytesOrDefault("ZZ", "def"), "def");
  std::string out = "junk";
  EXPECT_FALSE(TryHexToBytes("4G", out));
  // Failure empties the output instead of leaving the earlier content.
  EXPECT_EQ(out, "");
  EXPECT_EQ(BytesToHex(std::string("\x41\x0F", 2)), "410F");
  EXPECT_EQ(DecodeHexEscapes("a\\x41b\\x41"), "aAbA");
  EXPECT_EQ(DecodeHexEscapes("\\x4"), "\\x4");
  EXPECT_EQ(DecodeHexEscapes("\\xZZ"), "\\xZZ");
  EXPECT_EQ(DecodeHexEscapes("\\x5Cx41"), "\\x41");  // a decoded byte is not decoded again
  EXPECT_EQ(DecodeHexEscapes("ç\\xE9"), "\xE7\xE9");
}

TEST(NumberUtils, ParseFloatAnySeparator) {
  for (const TFormatSettings* fs : {&kComma, &kDot}) {
    EXPECT_DOUBLE_EQ(ParseFloatAnySeparator("1.234,56", *fs), 1234.56);
    EXPECT_DOUBLE_EQ(ParseFloatAnySeparator("1,234.56", *fs), 1234.56);
    EXPECT_DOUBLE_EQ(ParseFloatAnySeparator("1,5", *fs), 1.5);
    EXPECT_DOUBLE_EQ(ParseFloatAnySeparator("1.000", *fs), 1);
    // The last separator is taken as the decimal one and the earlier ones are dropped, so this
    // reads as 1000.000.
    EXPECT_DOUBLE_EQ(ParseFloatAnySeparator("1.000.000", *fs), 1000);
    EXPECT_DOUBLE_EQ(ParseFloatAnySeparator(" -3 ", *fs), -3);
    EXPECT_THROW(ParseFloatAnySeparator("abc", *fs), EConvertError);
    EXPECT_THROW(ParseFloatAnySeparator("", *fs), EConvertError);
  }
}

TEST(NumberUtils, ParseFloatOrDefault) {
  EXPECT_DOUBLE_EQ(ParseFloatOrDefault("", 9, kDot), 9);
  EXPECT_DOUBLE_EQ(ParseFloatOrDefault("abc", 9, kDot), 9);
  EXPECT_DOUBLE_EQ(ParseFloatOrDefault(" 7,5 ", 9, kDot), 7.5);
}

TEST(NumberUtils, ParseImpliedDecimals) {
  EXPECT_DOUBLE_EQ(ParseImpliedDecimals("12345", 2, kComma), 123.45);
  EXPECT_DOUBLE_EQ(ParseImpliedDecimals("5", 2, kDot), 0.05);
  EXPECT_DOUBLE_EQ(ParseImpliedDecimals("5", 0, kDot), 5);
}

TEST(NumberUtils, CommaDecimalFormatting) {
  EXPECT_EQ(FormatFloatCommaDecimal(1234.5), "1.234,50");
  // The percent mask appends the sign without multiplying by 100.
  EXPECT_EQ(FormatFloatWithMaskIndex(18, 8), "18%");
  EXPECT_EQ(FormatFloatWithMaskIndex(18, 9), "18,00");
  EXPECT_EQ(FormatFloatWithMaskIndex(1234567.891, 1), "1.234.567,89");
  EXPECT_EQ(FormatFloatWithMaskIndex(1.5, 7), "1,5000");
}

TEST(NumberUtils, BuildDecimalMask) {
  EXPECT_EQ(BuildDecimalMask(2, true), ",0.00");
  EXPECT_EQ(BuildDecimalMask(3, false), "0.000");
  // With no decimals the grouping request is dropped too, and a negative count is treated like
  // zero.
  EXPECT_EQ(BuildDecimalMask(0, true), "0");
  EXPECT_EQ(BuildDecimalMask(-1, false), "0");
}

TEST(NumberUtils, FormatFloatWithDecimalChar) {
  for (const TFormatSettings* fs : {&kComma, &kDot}) {
    EXPECT_EQ(FormatFloatWithDecimalChar(1234.5, '.', "0.00", *fs), "1234.50");
    // The comma in the mask asks for grouping, yet no thousands separator may appear in the
    // result.
    EXPECT_EQ(FormatFloatWithDecimalChar(1234.5, '.', ",0.00", *fs), "1234.50");
    EXPECT_EQ(FormatFloatWithDecimalChar(0.1 + 0.2, '.', "", *fs), "0.3");
  }
}

// The fixed-decimals writer must give what the mask formatting gives.
TEST(NumberUtils, FormatFixedDecimalsMatchesTheMaskFormatting) {
  // Signed zeros, values near a rounding tie, and negatives that round to zero are where two
  // writers tend to differ. At ten decimals 99.99999999995 lies next to a tie, where rounding up
  // carries through to 100.
  const double values[] = {0.0,          -0.0,        1.0,          -1.0,        0.5,
                           0.005,        -0.005,      0.0049999,    9.995,       99.99999999995,
                           -0.00000000001, 1234567.891, -98765.4321, 1e15,       123456789012.5,
                           0.1 + 0.2,    2.675,       1e-20,        7.0 / 3.0,   -1e-11,
                           std::numeric_limits<double>::infinity(), std::nan("")};
  for (const double value : values) {
    for (const int decimals : {0, 1, 2, 3, 4, 10}) {
      for (const char separator : {'.', ','}) {
        // std::to_string prints six decimals, so 1e-20 shows up as 0.000000 in a failure trace.
        SCOPED_TRACE(std::to_string(value) + " " + std::to_string(decimals) + separator);
        EXPECT_EQ(FormatFixedDecimals(value, decimals, separator),
                  FormatFloatWithDecimalChar(value, separator,
                                             BuildDecimalMask(static_cast<std::int16_t>(decimals), false),
                                             TFormatSettings::Invariant()));
      }
    }
  }
}

TEST(NumberUtils, PosInByteStringAndEmptiness) {
  EXPECT_EQ(PosInByteString("b", "abcb", 1), 2);
  EXPECT_EQ(PosInByteString("b", "abcb", 3), 4);
  // Positions count from 1 and 0 means not found; a start of 0 finds nothing, even though "b" is
  // there.
  EXPECT_EQ(PosInByteString("b", "abcb", 0), 0);
  EXPECT_EQ(PosInByteString("", "abcb", 1), 0);
  EXPECT_EQ(IntToZeroPaddedStrAlias(42, 5), "00042");
  EXPECT_FALSE(IsEmptyText(" "));
  EXPECT_TRUE(IsNotEmptyText(" "));
  EXPECT_TRUE(IsZeroFloat(0.0));
  // The zero test is exact and has no tolerance, unlike the comparisons above.
  EXPECT_TRUE(IsNonZeroFloat(1e-300));
  EXPECT_TRUE(IsZeroInteger(0));
}

}  // namespace
}  // namespace velnor
