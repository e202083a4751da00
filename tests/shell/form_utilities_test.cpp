/*
 * Checks small helpers that turn one value into another: the decimal mask for a number of places,
 * the check digit of a document key, the numeric code of a state, the address of its query page,
 * and basic trimming and digit routines. Each test passes its input straight to the function and
 * compares the returned text or flag, so there is no fixture and no order between tests. Many
 * cases pin what happens outside the expected input, where a helper returns a fixed answer instead
 * of an error.
 */
#include <gtest/gtest.h>

#include "shell/form_utilities.h"
#include "shell/text_routines.h"

namespace velnor {
namespace {

TEST(DefineMascara, ZerosForTwoToTenDecimals) {
  EXPECT_EQ(DefineMascara(2), "###########0.00");
  EXPECT_EQ(DefineMascara(8), "###########0.00000000");
  EXPECT_EQ(DefineMascara(9), "###########0.000000000");
  EXPECT_EQ(DefineMascara(10), "###########0.0000000000");
  // A count outside two to ten gets the two-decimal mask, so a caller is not told that its number
  // was refused.
  for (int n : {11, 1, 0, -3}) EXPECT_EQ(DefineMascara(n), "###########0.00") << n;
}

// A key of zeros whose last digit (weight 2) is `last`.
std::string ZerosEndingIn(char last) { return std::string(42, '0') + last; }

TEST(DigitoChave, Modulo11OverTheFirst43Characters) {
  struct Case {
    std::string key;
    const char* digit;
  };
  // Weights run from 2 to 9 and start again, counted from the 43rd character leftwards. The digit
  // is 11 minus the remainder of the sum by 11, or 0 when the remainder is 0 or 1. For a final 8:
  // 8 x 2 = 16, remainder 5, digit 6. A short key is padded on its right, so a lone "8" stays 43rd
  // from the end and has weight 4.
  const Case cases[] = {
      // The national manual's example key, and keys of authorised documents.
      {"5206043300991100250655012000000780026730161", "5"},
      {"3517035871652300011955001000000030100000030", "0"},
      {"4318090692938300016355001000000026100001030", "1"},
      // Characters past the 43rd are ignored.
      {"52060433009911002506550120000007800267301615", "5"},
      {ZerosEndingIn('8'), "6"},  // sum 16, remainder 5
      {ZerosEndingIn('9'), "4"},  // sum 18, remainder 7
      {ZerosEndingIn('6'), "0"},  // remainder 1
      {ZerosEndingIn('0'), "0"},  // remainder 0
      {ZerosEndingIn('A'), "0"},  // not a digit: 0
      {"8", "1"},                 // padded with zeros: 8 x 4 = 32, remainder 10
      {"", "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(DigitoChave(c.key), c.digit) << c.key;
}

TEST(DizEstado, ExactAcronymsOnly) {
  EXPECT_EQ(DizEstado("SP"), "35");
  EXPECT_EQ(DizEstado("RO"), "11");
  EXPECT_EQ(DizEstado("DF"), "53");
  EXPECT_EQ(DizEstado("GO"), "52");
  // Case and trailing blanks matter, so a caller has to trim and capitalise first or it gets "99".
  for (const char* other : {"sp", "SP ", "", "EX", "XX"})
    EXPECT_EQ(DizEstado(other), "99") << other;
}

TEST(DizWebService, QueryPagesByStateAndEnvironment) {
  // A third argument is returned unchanged; without it this state has no address and the result is
  // empty.
  EXPECT_EQ(DizWebService("PR", "1", "as passed"), "as passed");
  EXPECT_EQ(DizWebService("PR", "1"), "");
  const std::string spProduction = DizWebService("SP", "1");
  const std::string spHomologation = DizWebService("SP", "2");
  EXPECT_TRUE(spHomologation.starts_with("https://"));
  EXPECT_TRUE(spHomologation.ends_with("/NFCeConsultaPublica/Paginas/ConsultaQRCode.aspx"));
  EXPECT_NE(spProduction, spHomologation);
  // Any text other than "1" is homologation.
  EXPECT_EQ(DizWebService("SP", "x"), spHomologation);
  // One address serves both environments in RS, RJ and AL.
  for (const char* uf : {"RS", "RJ", "AL"})
    EXPECT_EQ(DizWebService(uf, "1"), DizWebService(uf, "2")) << uf;
  EXPECT_TRUE(DizWebService("RS", "1").ends_with("/NFCE/NFCE-COM.aspx?"));
  EXPECT_TRUE(DizWebService("AC", "1").ends_with("/nfe/NFe.jsp?opc=3"));
  EXPECT_TRUE(DizWebService("MA", "2").ends_with("/portal/consultarNFCe.jsp"));
  EXPECT_TRUE(DizWebService("MT", "1").ends_with("/nfe/portal/consultanfce"));
  EXPECT_TRUE(DizWebService("MT", "2").ends_with("/nfce/consultanfce"));
}

TEST(TextRoutines, BlanksAreSpacesOnly) {
  EXPECT_EQ(TrimBlanks("   "), "");
  EXPECT_EQ(TrimBlanks(" a b "), "a b");
  // The outer tabs are not blanks, so they stay and also shield the space beside them.
  EXPECT_EQ(TrimBlanks("\ta \t"), "\ta \t");
  EXPECT_EQ(TrimRightBlanks("  a  "), "  a");
  EXPECT_EQ(TrimRightBlanks(""), "");
}

TEST(TextRoutines, BlankDate) {
  EXPECT_TRUE(IsBlankDate("  /  /    "));
  EXPECT_TRUE(IsBlankDate(""));
  EXPECT_TRUE(IsBlankDate("      "));
  EXPECT_FALSE(IsBlankDate("01/01/2024"));
  // Blanks and slashes alone are not enough: the text must be the full-width empty mask, or have
  // no slashes.
  EXPECT_FALSE(IsBlankDate(" /  /"));
}

TEST(TextRoutines, NumbersAndDigits) {
  EXPECT_EQ(FormatIntegerWithLeadingZeros(7, 3), "007");
  EXPECT_EQ(FormatIntegerWithLeadingZeros(2024, 2), "2024");
  // The zeros go in front of the finished text, sign included, so a negative number gets them
  // before its minus. A number wider than asked is not cut.
  EXPECT_EQ(FormatIntegerWithLeadingZeros(-5, 3), "0-5");
  EXPECT_EQ(FormatIntegerWithLeadingZeros(0, 0), "0");
  EXPECT_EQ(ReplicateText("ab", 3), "ababab");
  EXPECT_EQ(ReplicateText("ab", 0), "");
  EXPECT_EQ(ReplicateText("ab", -2), "");
  EXPECT_EQ(StripNonDigits("12.345.678/0001-95"), "12345678000195");
  EXPECT_EQ(StripNonDigits("ção ٣"), "");
}

}  // namespace
}  // namespace velnor
