/*
 * Checks the validators for state codes, access keys, random codes, municipality, country and
 * service codes, year-months and SUFRAMA numbers, along with text preparation for XML and zero
 * padding. The access key tests start from two valid 44-digit keys, one issued by a CNPJ and one
 * by a CPF. Most refused keys change one part and then get a fresh check digit, so the refusal
 * comes from that part and not from the digit.
 */
#include "fiscal/validators/fiscal_rules.h"

#include <gtest/gtest.h>

namespace velnor {
namespace {

// UF 35, March 2019, CNPJ 11.222.333/0001-81, model 55, series 1, number 123, cNF 12345670.
constexpr std::string_view kKey = "35190311222333000181550010000001231123456703";
// The same issued by CPF 111.444.777-35 with series 920.
constexpr std::string_view kCpfKey = "35190300011144477735559200000001231123456704";

TEST(FiscalRules, UFCodes) {
  EXPECT_EQ(GetUFAcronymFromCode(35), "SP");
  EXPECT_EQ(GetUFAcronymFromCode(90), "DF");
  EXPECT_EQ(GetUFAcronymFromCode(91), "DF");
  EXPECT_EQ(GetUFAcronymFromCode(99), "");
  EXPECT_EQ(GetUFCodeFromAcronym("SP"), 35);
  // EX is a valid acronym but has code 0, the same result as for the unknown "sp". Zero therefore
  // does not prove an acronym invalid; IsValidUFAcronym has to decide.
  EXPECT_EQ(GetUFCodeFromAcronym("EX"), 0);
  EXPECT_EQ(GetUFCodeFromAcronym("sp"), 0);
  EXPECT_TRUE(IsValidUFAcronym("EX"));
  EXPECT_FALSE(IsValidUFAcronym("sp"));
  EXPECT_TRUE(IsValidUFCode(91));
  EXPECT_FALSE(IsValidUFCode(10));
}

TEST(FiscalRules, AccessKeyParts) {
  // The key splits as 35, 1903, 11222333000181, 55, 001, 000000123, 1, 12345670 and 3: state, year
  // and month, issuer, model, series, number, emission type, random code and check digit.
  EXPECT_EQ(GetModelFromAccessKey(kKey), "55");
  EXPECT_EQ(GetUFCodeFromAccessKey(kKey), 35);
  EXPECT_EQ(GetSeriesFromAccessKey(kKey), 1);
  EXPECT_EQ(GetEmissionTypeFromAccessKey(kKey), 1);
  EXPECT_EQ(GetRandomCodeFromAccessKey(kKey), 12345670);
  EXPECT_EQ(GetCheckDigitFromAccessKey(kKey), 3);
  // An unusable key gives 0, which is also a possible check digit, so this result does not
  // validate a key.
  EXPECT_EQ(GetCheckDigitFromAccessKey("abc"), 0);
  EXPECT_EQ(GetIssuerDocumentFromAccessKey(kKey), "11222333000181");
  // The 14-digit issuer field holds 00011144477735; the three leading zeros are dropped to give
  // the 11-digit CPF.
  EXPECT_EQ(GetIssuerDocumentFromAccessKey(kCpfKey), "11144477735");
  std::int32_t digit = -1;
  // The calculation takes the 43 digits before the check digit; 42 are refused with false.
  EXPECT_TRUE(CalculateAccessKeyCheckDigit(kKey.substr(0, 43), digit));
  EXPECT_EQ(digit, 3);
  EXPECT_FALSE(CalculateAccessKeyCheckDigit(kKey.substr(0, 42), digit));
}

TEST(FiscalRules, WholeAccessKeyCheck) {
  EXPECT_TRUE(IsValidAccessKey(kKey));
  EXPECT_TRUE(IsValidAccessKey(kCpfKey));
  EXPECT_TRUE(IsValidAccessKey("NFe" + std::string(kKey)));
  // The CPF issuer is found by the positions of the digits, whatever surrounds them.
  EXPECT_TRUE(IsValidAccessKey("NFe" + std::string(kCpfKey)));
  EXPECT_TRUE(IsValidAccessKey("3519 0300 0111 4447 7735 5592 0000 0001 2311 2345 6704"));
  // Needs a 43-digit body, because the result of the calculation is not checked. The pieces joined
  // below add up to that, for example 6 + 14 + 23.
  const auto withDigit = [](std::string body) {
    std::int32_t digit = 0;
    CalculateAccessKeyCheckDigit(body, digit);
    return body + std::to_string(digit);
  };
  std::string key(kKey);
  EXPECT_FALSE(IsValidAccessKey(key.substr(0, 43) + "4"));                 // check digit
  EXPECT_FALSE(IsValidAccessKey(withDigit("99" + key.substr(2, 41))));     // UF
  EXPECT_FALSE(IsValidAccessKey(withDigit("351913" + key.substr(6, 37))));  // month 13
  EXPECT_FALSE(IsValidAccessKey(withDigit("351903" + std::string("11222333000182") +
                                          key.substr(20, 23))));  // CNPJ
  EXPECT_FALSE(IsValidAccessKey(key.substr(0, 43)));
}

TEST(FiscalRules, RandomCode) {
  // The last argument is the width to which the code is padded before its digits are compared.
  // Rising sequences are refused, and changing the final 8 to 9 is enough to break one.
  EXPECT_FALSE(IsAllowedRandomCode(12345678, 99, 8));
  EXPECT_TRUE(IsAllowedRandomCode(12345679, 99, 8));
  // Refused because it equals the second argument, the document number.
  EXPECT_FALSE(IsAllowedRandomCode(99, 99, 8));
  EXPECT_FALSE(IsAllowedRandomCode(0, 99, 8));
  EXPECT_FALSE(IsAllowedRandomCode(1234567, 99, 8));  // 01234567
  // The rising sequence may wrap from 9 to 0.
  EXPECT_FALSE(IsAllowedRandomCode(90123456, 99, 8));
  EXPECT_FALSE(IsAllowedRandomCode(7777777, 99, 7));
  // At width 8 this becomes 07777777, no longer one repeated digit as it was at width 7.
  EXPECT_TRUE(IsAllowedRandomCode(7777777, 99, 8));
}

TEST(FiscalRules, MunicipalityCodes) {
  EXPECT_TRUE(IsValidMunicipalityCode(3550308));
  // The seventh digit is a check digit, so 8 is the one ending that fits 355030.
  for (int last = 0; last <= 9; ++last) {
    if (last == 8) continue;
    EXPECT_FALSE(IsValidMunicipalityCode(3550300 + last)) << last;
  }
  EXPECT_TRUE(IsValidMunicipalityCode(2201919));
  EXPECT_FALSE(IsValidMunicipalityCode(2201910));
  // Accepted as a special code, although 99 is refused as a state in 9950008 below.
  EXPECT_TRUE(IsValidMunicipalityCode(9999999));
  EXPECT_FALSE(IsValidMunicipalityCode(355030));
  EXPECT_FALSE(IsValidMunicipalityCode(9950008));  // UF 99
  EXPECT_FALSE(IsValidMunicipalityCode(-3550308));
}

TEST(FiscalRules, CountryAndServiceCodes) {
  // The result has three values, 1, 0 and -1, so it must be compared with 1: used as a condition,
  // -1 would count as true.
  EXPECT_EQ(CheckCountryCode(1058), 1);
  EXPECT_EQ(CheckCountryCode(105), -1);
  EXPECT_EQ(CheckCountryCode(1066), 0);  // unlisted; 1,0,6 weigh 16, 11 - 5 = 6
  EXPECT_TRUE(IsValidServiceListCode(101));
  EXPECT_TRUE(IsValidServiceListCode(4001));
  EXPECT_FALSE(IsValidServiceListCode(714));
  // Model 2 depends on the layout version, refused at 3.10 and accepted at 4.00, while model 1 is
  // already accepted at 3.10.
  EXPECT_FALSE(IsValidReferencedModel(2, 3.10));
  EXPECT_TRUE(IsValidReferencedModel(2, 4.00));
  EXPECT_TRUE(IsValidReferencedModel(1, 3.10));
}

TEST(FiscalRules, YearMonthAndSuframa) {
  // Two year digits, then a month from 01 to 12, so both 13 and 00 fail.
  EXPECT_TRUE(IsValidYearMonth("1903"));
  EXPECT_FALSE(IsValidYearMonth("1913"));
  EXPECT_FALSE(IsValidYearMonth("1900"));
  EXPECT_FALSE(IsValidYearMonth("190"));
  EXPECT_FALSE(IsValidYearMonth("19a3"));
  EXPECT_TRUE(IsValidSuframa("20.0000.004"));  // weighs 18: 11 - 7 = 4
  EXPECT_TRUE(IsValidSuframa("1000000109"));  // weighs 11: above 9 gives 0; tenth digit ignored
  // The same digits as the first number except for the last, which should be 4.
  EXPECT_FALSE(IsValidSuframa("200000005"));
  EXPECT_FALSE(IsValidSuframa("12345678"));
  EXPECT_FALSE(IsValidSuframa("abc"));
}

TEST(FiscalRules, PrepareTextForXml) {
  // The first flag trims the ends and collapses runs of blanks. CR LF counts as one line break and
  // becomes a single separator.
  EXPECT_EQ(PrepareTextForXml(true, "  a  b & c\r\nd ", true, true, ";"), "a b &amp; c;d");
  EXPECT_EQ(PrepareTextForXml(false, "ação <x> \"q\" 'a'", false), "ação &lt;x&gt; &quot;q&quot; &#39;a&#39;");
  // The third argument folds accented letters to plain ones; a character with no plain form
  // becomes a question mark.
  EXPECT_EQ(PrepareTextForXml(false, "Ação 中", true), "Acao ?");
  EXPECT_EQ(PrepareTextForXml(false, "a\nb", false, false), "a\nb");
  // Plain texts, one character away from needing a change.
  EXPECT_EQ(PrepareTextForXml(true, "Rua A, 10 - Sala 2", true), "Rua A, 10 - Sala 2");
  EXPECT_EQ(PrepareTextForXml(false, "a  b", true), "a  b");
  EXPECT_EQ(PrepareTextForXml(true, "a  b", true), "a b");
  EXPECT_EQ(PrepareTextForXml(true, "a b ", true), "a b");
  EXPECT_EQ(PrepareTextForXml(true, "\ta", true), "a");
  EXPECT_EQ(PrepareTextForXml(true, "a'b", true), "a&#39;b");
  EXPECT_EQ(PrepareTextForXml(true, "", true), "");
}

TEST(FiscalRules, PadIntWithZeros) {
  EXPECT_EQ(PadIntWithZeros(42, 5), "00042");
  // A number wider than the field loses its leading digits without an error, so callers must
  // choose a sufficient width.
  EXPECT_EQ(PadIntWithZeros(123456, 3), "456");
  EXPECT_EQ(ChooseVariant(true, 1, 2), 1);
  EXPECT_EQ(ChooseVariant(false, std::string("a"), std::string("b")), "b");
}

}  // namespace
}  // namespace velnor
