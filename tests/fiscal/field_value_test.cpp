/*
 * Builds FieldValue objects from text, whole numbers, doubles, Currency amounts, date-times and
 * booleans, then checks what each conversion returns or refuses. The TryAs forms report a refusal
 * by returning false, while the As forms throw EConvertError. A default-built value converts to
 * blank text, zero or false, but an empty string is refused as a number. The tests share no state,
 * so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cmath>
#include <limits>

#include "fiscal/xml/field_value.h"
#include "platform/base/errors.h"
#include "platform/base/format_settings.h"

namespace velnor {
namespace {

TEST(FieldValue, TextOfEveryKind) {
  EXPECT_EQ(FieldValue().AsText(), "");
  EXPECT_EQ(FieldValue("abc").AsText(), "abc");
  EXPECT_EQ(FieldValue(-42).AsText(), "-42");
  // The literal is 2^64 - 1, above the int64 maximum of 9223372036854775807, so it is held as a
  // Double.
  EXPECT_EQ(FieldValue(std::uint64_t{18446744073709551615u}).kind(), FieldValue::Kind::Double);
  EXPECT_EQ(FieldValue(1234.5).AsText(), "1234.5");
  // Raw Currency counts ten-thousandths: 12345000 / 10000 is 1234.5, with trailing zeros dropped,
  // and -5 is -0.0005.
  EXPECT_EQ(FieldValue(Currency::FromRaw(12345000)).AsText(), "1234.5");
  EXPECT_EQ(FieldValue(Currency::FromRaw(-5)).AsText(), "-0.0005");
  EXPECT_EQ(FieldValue(Currency()).AsText(), "0");
  // A whole day prints without a time; a nonzero time part adds it after a space.
  EXPECT_EQ(FieldValue::FromDateTime(EncodeDate(2019, 3, 1)).AsText(), "2019-03-01");
  EXPECT_EQ(FieldValue::FromDateTime(EncodeDate(2019, 3, 1) + EncodeTime(8, 5, 9)).AsText(),
            "2019-03-01 08:05:09");
  EXPECT_EQ(FieldValue(true).AsText(), "True");
}

TEST(FieldValue, WholeNumbers) {
  // Starting at -1 proves that the empty value really writes 0.
  std::int64_t out = -1;
  EXPECT_TRUE(FieldValue().TryAsInt64(out));
  EXPECT_EQ(out, 0);
  EXPECT_TRUE(FieldValue(" +12 ").TryAsInt64(out));
  EXPECT_EQ(out, 12);
  EXPECT_TRUE(FieldValue(12.0).TryAsInt64(out));
  EXPECT_TRUE(FieldValue(Currency::FromInteger(-3)).TryAsInt64(out));
  EXPECT_EQ(out, -3);
  // Refused are fractions in text, double or money (raw 15000 is 1.5), a doubled sign, empty text,
  // a double past the int64 range of about 9.22e18, and booleans and date-times whatever they
  // hold.
  for (const FieldValue& v : {FieldValue("1.5"), FieldValue("+-1"), FieldValue(""), FieldValue(1.5),
                              FieldValue(9.3e18), FieldValue(Currency::FromRaw(15000)),
                              FieldValue(true), FieldValue::FromDateTime(1)}) {
    EXPECT_FALSE(v.TryAsInt64(out)) << v.AsText();
  }
  EXPECT_THROW(FieldValue("x").AsInt64(), EConvertError);
}

TEST(FieldValue, NumbersAndMoney) {
  // Text is read with a dot for thousands and a comma for decimals, while AsText writes a decimal
  // dot.
  EXPECT_DOUBLE_EQ(FieldValue("1.234,56").AsDouble(), 1234.56);
  EXPECT_DOUBLE_EQ(FieldValue(" 7,5 ").AsDouble(), 7.5);
  EXPECT_DOUBLE_EQ(FieldValue(Currency::FromRaw(25)).AsDouble(), 0.0025);
  EXPECT_DOUBLE_EQ(FieldValue().AsDouble(), 0.0);
  double out = 0;
  EXPECT_FALSE(FieldValue("").TryAsDouble(out));
  EXPECT_FALSE(FieldValue("1a").TryAsDouble(out));
  EXPECT_FALSE(FieldValue(std::numeric_limits<double>::infinity()).TryAsDouble(out));
  EXPECT_FALSE(FieldValue(false).TryAsDouble(out));

  EXPECT_EQ(FieldValue("1.234,5678").AsCurrency(), Currency::FromRaw(12345678));
  EXPECT_EQ(FieldValue(0.1).AsCurrency(), Currency::FromRaw(1000));
  EXPECT_EQ(FieldValue(7).AsCurrency(), Currency::FromInteger(7));
  // Scaling by 10000 makes this 1e20, which no int64 raw amount can hold; the int64 maximum below
  // overflows likewise.
  EXPECT_THROW(FieldValue(1e16).AsCurrency(), EConvertError);
  EXPECT_THROW(FieldValue(std::nan("")).AsCurrency(), EConvertError);
  EXPECT_THROW(FieldValue(std::numeric_limits<std::int64_t>::max()).AsCurrency(), EConvertError);
}

TEST(FieldValue, DateTimesAndBooleans) {
  const TDateTime day = EncodeDate(2019, 3, 1);
  EXPECT_DOUBLE_EQ(FieldValue::FromDateTime(day).AsDateTime(), day);
  // A plain double is accepted as a day count, so it needs no date-time kind.
  EXPECT_DOUBLE_EQ(FieldValue(day).AsDateTime(), day);
  EXPECT_DOUBLE_EQ(FieldValue().AsDateTime(), 0.0);
  EXPECT_DOUBLE_EQ(FieldValue("01/03/2019").AsDateTime(), day);
  EXPECT_THROW(FieldValue("amanhã").AsDateTime(), EConvertError);
  EXPECT_THROW(FieldValue(true).AsDateTime(), EConvertError);

  EXPECT_TRUE(FieldValue(" TRUE ").AsBool());
  EXPECT_FALSE(FieldValue("false").AsBool());
  EXPECT_TRUE(FieldValue("-1").AsBool());
  EXPECT_FALSE(FieldValue(0).AsBool());
  EXPECT_FALSE(FieldValue().AsBool());
  EXPECT_THROW(FieldValue("sim").AsBool(), EConvertError);
  EXPECT_THROW(FieldValue::FromDateTime(day).AsBool(), EConvertError);
  // The check above already proves the throw; this second call is for reading the message, which
  // quotes the rejected text.
  try {
    FieldValue("sim").AsBool();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "Não foi possível converter o valor \"sim\" em valor lógico.");
  }
}

}  // namespace
}  // namespace velnor
