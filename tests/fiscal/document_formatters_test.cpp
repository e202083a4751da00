/*
 * Checks the functions that lay out document numbers, postal codes, state registrations and phones
 * for display. Most of them reduce the input to the characters that count, choose a mask by type,
 * length or state, and fill it from the right with zeros for missing places. They format without
 * validating: a number that is too short or too long still comes out in the layout.
 */
#include "fiscal/validators/document_formatters.h"

#include <gtest/gtest.h>

namespace velnor {
namespace {

// Each asterisk takes one character, starting with the last, and other mask characters are copied.
// "12345" in "***-**" puts 45 after the dash and 123 before it.
TEST(DocumentFormatters, ApplyMaskFillsFromTheRight) {
  EXPECT_EQ(ApplyMask("12345", "***-**"), "123-45");
  EXPECT_EQ(ApplyMask(" 123 ", "***-**"), "001-23");  // trimmed, then "0" for missing ones
  EXPECT_EQ(ApplyMask("1234567", "***-**"), "345-67");  // extra characters at the start dropped
  // Places are counted in characters, not bytes: "ção" has three characters in five UTF-8 bytes,
  // and the last two fill the mask whole.
  EXPECT_EQ(ApplyMask("ção", "(**)"), "(ão)");
  EXPECT_EQ(ApplyMask("", "**"), "00");
}

TEST(DocumentFormatters, FixedLayouts) {
  EXPECT_EQ(FormatCPF("11144477735"), "111.444.777-35");
  EXPECT_EQ(FormatCPF("111.444.777-35"), "111.444.777-35");
  // Nine digits in an eleven-place layout: two zeros go in front.
  EXPECT_EQ(FormatCPF("144477735"), "001.444.777-35");
  EXPECT_EQ(FormatCPF("111444777351"), "111.444.777-35");  // first 11 only
  EXPECT_EQ(FormatCNPJ("11222333000181"), "11.222.333/0001-81");
  EXPECT_EQ(FormatCNPJ("1222333000181"), "01.222.333/0001-81");
  EXPECT_EQ(FormatCAEPF("12345678901242"), "123.456.789/012-42");
  EXPECT_EQ(FormatPIS(" 12056412545 "), "12.05641.254.5");
  EXPECT_EQ(FormatPIS("2056412545"), "02.05641.254.5");
  EXPECT_EQ(FormatCheque("123456"), "012345-6");
  EXPECT_EQ(FormatPlate(" abc1d23 "), "ABC-1D23");
  EXPECT_EQ(FormatPlate("ab"), "AB-");
  // SUFRAMA numbers have no layout; the text comes back as passed, leading blank included.
  EXPECT_EQ(FormatSUFRAMA(" 100000002"), " 100000002");
}

// The digits decide: none gives an empty text, fourteen give the CNPJ layout, and eleven or
// thirteen the CPF one.
TEST(DocumentFormatters, CNPJOrCPF) {
  EXPECT_EQ(FormatCNPJOrCPF(""), "");
  EXPECT_EQ(FormatCNPJOrCPF("sem documento"), "");
  EXPECT_EQ(FormatCNPJOrCPF("11222333000181"), "11.222.333/0001-81");
  EXPECT_EQ(FormatCNPJOrCPF("11144477735"), "111.444.777-35");
  EXPECT_EQ(FormatCNPJOrCPF("1114447773512"), "111.444.777-35");  // 13 digits: a CPF
}

// A short code is filled on both sides. "123" becomes the five-digit "00123" and then gets "-000",
// while the seven digits of "1000000" only lack the zero in front.
TEST(DocumentFormatters, PostalCode) {
  EXPECT_EQ(FormatCEP("01000-000"), "01000-000");
  EXPECT_EQ(FormatCEP("1000000"), "01000-000");
  EXPECT_EQ(FormatCEP("12345"), "12345-000");
  EXPECT_EQ(FormatCEP("123"), "00123-000");
  EXPECT_EQ(FormatCEP("123456789"), "12345-678");
  // An integer cannot keep a leading zero, so 1310100 gets its zero back.
  EXPECT_EQ(FormatCEPFromInteger(1310100), "01310-100");
}

// The state picks the mask, in either letter case, and for some states the length does too: PE has
// one layout for 14 digits and another for 9. In SP a leading "P" selects a layout of its own.
TEST(DocumentFormatters, StateRegistrationMasks) {
  struct Case {
    std::string_view registration;
    std::string_view uf;
    std::string_view expected;
  };
  const Case cases[] = {
      {"0100482300112", "AC", "01.004.823/001-12"},
      {"012345679", "AC", "00.000.123/456-79"},  // nine digits in the 13-place mask
      {"240000048", "AL", "240000048"},
      {"041556550", "am", "04.155.655-0"},
      {"012345663", "BA", "0123456-63"},
      {"060000015", "CE", "06000001-5"},
      {"0730000100109", "DF", "07300001001-09"},
      {"00130000019", "MT", "0013000001-9"},
      {"0623079040081", "MG", "062.307.904/0081"},
      {"159999995", "PA", "15-999999-5"},
      {"1234567850", "PR", "123.45678-50"},
      {"18100100000049", "PE", "18.1.001.0000004-9"},
      {"032141840", "PE", "0321418-40"},
      {"99999993", "RJ", "99.999.99-3"},
      {"2000400400", "RN", "20.0.040.040-0"},
      {"200400401", "RN", "20.040.040-1"},
      {"2243658792", "RS", "224/3658792"},
      {"00000000625213", "RO", "0000000062521-3"},
      {"101625213", "RO", "101.62521-3"},
      {"251040852", "SC", "251.040.852"},
      {"P011004243002", "SP", "P-01100424.3/002"},
      {"110042490114", "SP", "110.042.490.114"},
      {"29010227836", "TO", "29.01.022783-6"},
      {"290227836", "TO", "29.022.783-6"},
      {"12-345", "XX", "012345"},  // no mask: zeros up to the length as passed
      {" isento ", "SP", " isento "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatStateRegistration(c.registration, c.uf), c.expected) << c.registration;
  EXPECT_EQ(StateRegistrationMask("P011004243002", "sp"), "*-********.*/***");
  // The letter alone is not enough for the "P" layout; so short a text gets the usual SP mask.
  EXPECT_EQ(StateRegistrationMask("P", "SP"), "***.***.***.***");
}

TEST(DocumentFormatters, Phone) {
  EXPECT_EQ(FormatPhone("", ""), "");
  // A number of zeros only counts as no phone, even with an area code given.
  EXPECT_EQ(FormatPhone("0000", "11"), "");
  EXPECT_EQ(FormatPhone("12345678", "11"), "(11)1234-5678");
  EXPECT_EQ(FormatPhone("12345678", ""), "1234-5678");
  EXPECT_EQ(FormatPhone("912345678", ""), "91234-5678");
  EXPECT_EQ(FormatPhone("912345678", "11"), "(11)91234-5678");
  // Ten digits already hold an area code, so the 11 in the number wins over the 21 passed beside
  // it.
  EXPECT_EQ(FormatPhone("1134567890", "21"), "(11)3456-7890");
  EXPECT_EQ(FormatPhone("0800-123-4567", ""), "0800-123-4567");
  EXPECT_EQ(FormatPhone("(011) 3456-7890", ""), "(11)3456-7890");
  // Twelve digits or more starting with 55 are read as country, area and number; what is left
  // after 5511 is split before its last four digits.
  EXPECT_EQ(FormatPhone("551134567890", ""), "+55(11)3456-7890");
  EXPECT_EQ(FormatPhone("5511934567890", ""), "+55(11)93456-7890");
  EXPECT_EQ(FormatPhone("55011934567890", ""), "+55(11)93456-7890");  // zeros after the country
}

}  // namespace
}  // namespace velnor
