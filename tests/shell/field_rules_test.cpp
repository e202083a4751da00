/*
 * Pins the step between a fixed-width line and the fields it fills. LineField cuts a column range
 * out of the raw bytes, and the other rules turn that text into an integer, a code, an amount, a
 * date or a time, most of them falling back to a default instead of failing. Amounts are read
 * first and masked afterwards, so the tests chain DecimalAmount or MoneyAmount into MaskedNumber
 * and compare the final text. StoreNumberText is the strict exception: it raises an error on text
 * that is not a number. The last test covers the clean-ups that take accents, signs and repeated
 * blanks out of descriptions.
 */
#include "shell/txt/field_rules.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/base/errors.h"
#include "platform/base/format_settings.h"
#include "platform/numbers/number_format.h"
#include "platform/time/clock.h"
#include "shell/txt/txt_reader.h"

namespace velnor {
namespace {

class FieldRulesTest : public ::testing::Test {
 protected:
};

TEST_F(FieldRulesTest, FieldsAreCutFromTheBytesThenConverted) {
  const std::string line = "03S\xE3o Paulo\xBA";  // Windows-1252
  // Positions count from 1 and in bytes. The \xE3 is one byte in the line but two in the converted
  // result, so converting before cutting would shift the fields after it.
  EXPECT_EQ(LineField(line, 3, 9), "São Paulo");
  EXPECT_EQ(LineField(line, 12, 5), "º");  // the line ends inside the field
  EXPECT_EQ(LineField(line, 13, 5), "");
  EXPECT_EQ(LineField(line, 1, 2), "03");
}

TEST_F(FieldRulesTest, IntegersAndCodes) {
  EXPECT_EQ(IntegerOrDefault("000000045", 0), 45);
  EXPECT_EQ(IntegerOrDefault("   45", 0), 45);
  // Leading blanks are accepted but trailing ones are not, so a left-aligned number falls to the
  // default.
  EXPECT_EQ(IntegerOrDefault("45   ", 0), 0);
  EXPECT_EQ(IntegerOrDefault("", 7), 7);
  EXPECT_EQ(CodeInRange("1", 0, 2, "0"), "1");
  EXPECT_EQ(CodeInRange("3", 0, 2, "0"), "0");
  // A blank takes the last argument as it is; here the default is "1" because 0 lies outside the
  // range 1 to 4.
  EXPECT_EQ(CodeInRange(" ", 1, 4, "1"), "1");
  EXPECT_EQ(CodeInRange("", 0, 3, "0"), "0");
  EXPECT_EQ(CodeInRange("x", 0, 5, "0"), "0");
}

TEST_F(FieldRulesTest, AmountsReadWithADotAndZeroForAnythingElse) {
  struct Case {
    const char* text;
    const char* mask;
    const char* decimal;  // decimal, then the mask
    const char* money;    // money, then the mask
  };
  // The two result columns differ only for 999999999999999. Money counts ten-thousandths in 64
  // bits, which that amount overflows, so it reads as zero while the decimal keeps it. A thousands
  // dot with a decimal comma makes the whole text unreadable, hence 0.00, and 0.00005 shows a half
  // rounding up at the fourth decimal.
  const Case cases[] = {
      {"       1234.5  ", "###########0.00", "1234.50", "1234.50"},
      {"1.234,56", "###########0.00", "0.00", "0.00"},
      {"-10", "###########0.00", "-10.00", "-10.00"},
      {"999999999999999", "###########0.00", "999999999999999.00", "0.00"},
      {"", "#0.00", "0.00", "0.00"},
      {"     ", "#0.00", "0.00", "0.00"},
      {"12.5", "#0.00", "12.50", "12.50"},
      {"12.5", "###########0.000", "12.500", "12.500"},
      {"1234567.891", "###########0.00", "1234567.89", "1234567.89"},
      {"0.00005", "###0.0000", "0.0001", "0.0001"},
      {"3", "##########0.0000000000", "3.0000000000", "3.0000000000"},
      {"1E2", "#0.00", "100.00", "100.00"},
      {"abc", "#0.00", "0.00", "0.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(MaskedNumber(c.mask, DecimalAmount(c.text)), c.decimal);
    EXPECT_EQ(MaskedNumber(c.mask, MoneyAmount(c.text)), c.money);
  }
  // Raw money is in ten-thousandths: 12.34567 becomes 123456.7, rounded to 123457.
  EXPECT_EQ(MoneyAmount("12.34567"), Currency::FromRaw(123457));
}

// Money is masked from its own digits: the text is the one its double gets,
// and a number that is money of four decimals is masked as that money:
// rounding halves, signs of amounts that round to zero, the largest amounts and
// masks of other forms included.
TEST_F(FieldRulesTest, MoneyIsMaskedAsItsDouble) {
  // The values sit on rounding edges: 50 is 0.005, a half at two decimals, 5000 is 0.5, a half
  // under the mask "0", and 99995 is 9.9995, which carries into a new digit at three decimals.
  const std::int64_t raws[] = {0, 1, -1, 49, 50, -50, -49, 4999, 5000, -5000, 12345678, -12345678,
                               99995, 999999999999999, -999999999999999, 1000000000000000,
                               -1000000000000000, 922337203685477580, -922337203685477580};
  const char* masks[] = {"###########0.00", "###0.0000", "#0.000", "0", "#0.0", "##########0.0000000000",
                         "0.00##", "#,##0.00", "0.", "#.00", "00.00", "0.00;(0.00)"};
  for (const std::int64_t raw : raws)
    for (const char* mask : masks) {
      const Currency money = Currency::FromRaw(raw);
      EXPECT_EQ(MaskedNumber(mask, money), MaskedNumber(mask, money.ToDouble())) << raw << " " << mask;
    }
  // -50 is -0.005 and rounds away from zero to -0.01; -49 is -0.0049 and rounds to zero, which
  // must lose its minus sign.
  EXPECT_EQ(MaskedNumber("###########0.00", Currency::FromRaw(-50)), "-0.01");
  EXPECT_EQ(MaskedNumber("###########0.00", Currency::FromRaw(-49)), "0.00");

  // Numbers that are money of four decimals and numbers that are not.
  const double numbers[] = {0.0, -0.0, 0.1, 0.125, 2.675, 1.005, -1.005, 0.00005, -0.00005, 0.00004999,
                            1e-5, 1.0 / 3, 123456789.1234, 99999999999.9999, 1e11, -1e11, 1e15 + 0.5,
                            5e-324, 1e300, std::nan(""), HUGE_VAL, -HUGE_VAL, 0.1 + 0.2, 1234.5675};
  for (const double number : numbers)
    for (const char* mask : masks)
      EXPECT_EQ(MaskedNumber(mask, number), FormatFloat(mask, number, TFormatSettings::PointDecimals()))
          << number << " " << mask;
  // The double nearest 2.675 lies slightly below it, so 2.68 shows that rounding follows the
  // decimal digits and not the exact binary value.
  EXPECT_EQ(MaskedNumber("#0.00", 2.675), "2.68");
  EXPECT_EQ(MaskedNumber("#0.00", 0.1 + 0.2), "0.30");
}

TEST_F(FieldRulesTest, AmountsReadOnlyTheDotAsDecimalSeparator) {
  EXPECT_EQ(DecimalAmount("1,5"), 0.0);
  EXPECT_EQ(MoneyAmount("1,5"), Currency());
  EXPECT_EQ(MaskedNumber("#0.00", 1.5), "1.50");
}

TEST_F(FieldRulesTest, DatesAndTimesFallBackToTheClock) {
  // The clock is fixed for the whole test, so each fallback has a known text: 09/07/2024 and
  // 08:05:03.
  const ScopedClock clock(EncodeDate(2024, 7, 9) + EncodeTime(8, 5, 3));
  EXPECT_EQ(DateOrToday("15/03/2024"), "15/03/2024");
  EXPECT_EQ(DateOrToday("1/3/2024"), "01/03/2024");
  // A blank date mask, a day that does not exist and a year-first date count as no date. Valid
  // dates, by contrast, come back padded to two digits.
  for (const char* text : {"", "  /  /    ", "31/02/2024", "2024-03-15"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(DateOrToday(text), "09/07/2024");
  }
  EXPECT_EQ(TimeOrNow("10:30:00"), "10:30:00");
  EXPECT_EQ(TimeOrNow("7:05:09"), "07:05:09");
  EXPECT_EQ(TimeOrNow("25:00:00"), "08:05:03");
  EXPECT_EQ(TimeOrNow(""), "08:05:03");
  EXPECT_EQ(DefaultWhenEmpty("", "SN"), "SN");
  EXPECT_EQ(DefaultWhenEmpty("12", "SN"), "12");
}

TEST_F(FieldRulesTest, NumbersIntoCurrencyFields) {
  MemTable table({"T", {CurrencyField("vTroco"), FloatField("qLote")}, {}});
  table.CreateTable();
  table.Open();
  // The format has to be set before the texts are stored, because it makes the dot the decimal
  // separator; "12,5" is refused below under the same format.
  table.SetTextFormat(TFormatSettings::PointDecimals());  // as the note's tables
  table.Append();
  StoreNumberText(table.FieldByName("vTroco"), " 12.5 ");
  StoreNumberText(table.FieldByName("qLote"), "3");
  EXPECT_EQ(table.FieldByName("vTroco").AsCurrency(), Currency::FromRaw(125000));
  EXPECT_DOUBLE_EQ(table.FieldByName("qLote").AsFloat(), 3);
  // A blank optional amount leaves the field empty instead of stopping the reading.
  for (const char* blank : {"", "               "}) {
    // The field holds 12.5 when the loop starts, so the null result shows that a blank clears an
    // earlier value and does not merely skip the write.
    StoreNumberText(table.FieldByName("vTroco"), blank);
    EXPECT_TRUE(table.FieldByName("vTroco").IsNull());
  }
  EXPECT_THROW(StoreNumberText(table.FieldByName("vTroco"), "12,5"), EDatabaseError);
  EXPECT_THROW(StoreNumberText(table.FieldByName("qLote"), "abc"), EDatabaseError);
}

TEST(TextCleanups, AccentsSignsAndBlanks) {
  EXPECT_EQ(TxtReader::RemoveAccents("Ação"), "Acao");
  EXPECT_EQ(TxtReader::RemoveAccents("àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ"),
            "aaeouaoaeioucuAAEOUAOAEIOUCU");
  // Only certain accented letters are replaced: è, ñ and º pass through, and so do repeated
  // blanks.
  EXPECT_EQ(TxtReader::RemoveAccents("è ñ º  x"), "è ñ º  x");

  EXPECT_EQ(TxtReader::RemoveAccentsAndExtraBlanks("São  Paulo    º"), "Sao Paulo o");
  EXPECT_EQ(TxtReader::RemoveAccentsAndExtraBlanks("1° andar, 2ª sala, 3º, 5€"),
            "1o andar, 2a sala, 3o, 5e");
  // A run of blanks shrinks to one, but the single blanks at both ends stay; trimming is left to
  // the caller.
  EXPECT_EQ(TxtReader::RemoveAccentsAndExtraBlanks(" a" + std::string(30, ' ') + "b "),
            " a b ");

  EXPECT_EQ(TxtReader::CleanUpDescription("Caixa d'água 10*"), "Caixa d'agua 10");
  EXPECT_EQ(TxtReader::CleanUpDescription("°°A"), "A");
  // Here the signs are dropped and not turned into letters. Blanks on both sides of a dropped sign
  // form one run, so the four left after the 1 come out as one.
  EXPECT_EQ(TxtReader::CleanUpDescription("Nº  1  ª  €"), "N 1 ");
  EXPECT_EQ(TxtReader::CleanUpDescription("**Parafuso*  3/8\t*"), "Parafuso 3/8\t");
  EXPECT_EQ(TxtReader::CleanUpDescription("12345678*ção*12345678"), "12345678cao12345678");
  EXPECT_EQ(TxtReader::CleanUpDescription("*"), "");
  EXPECT_EQ(TxtReader::CleanUpDescription("a***b*c"), "abc");
  EXPECT_EQ(TxtReader::CleanUpDescription("ab"), "ab");
}

}  // namespace
}  // namespace velnor
