/*
 * Checks text replacement through a table of inputs, flags and expected results, then through one
 * long text with many matches. A last test checks the country code table for duplicates, format
 * and a few fixed positions.
 */
#include "platform/text/replace_text_fast.h"

#include <gtest/gtest.h>

#include <set>

#include "fiscal/codes/iso_country_codes.h"

namespace velnor {
namespace {

TEST(ReplaceTextFast, Cases) {
  // Flags of 0 replace the first match only and respect case. An empty pattern leaves the text as
  // it is. After a match the scan resumes behind it, so "aaa" with "aa" gives "b" plus the
  // leftover "a".
  const struct {
    const char* text;
    const char* from;
    const char* to;
    TReplaceFlags flags;
    const char* expected;
  } cases[] = {
      {"aXb", "x", "yy", rfReplaceAll | rfIgnoreCase, "ayyb"},
      {"aXb", "x", "yy", rfReplaceAll, "aXb"},
      {"aXb", "", "yy", rfReplaceAll | rfIgnoreCase, "aXb"},
      {"", "a", "b", rfReplaceAll, ""},
      {"a;b;c", ";", "\r\n", rfReplaceAll, "a\r\nb\r\nc"},
      {"a;b;c", ";", "\r\n", 0, "a\r\nb;c"},
      {"aaaa", "aa", "b", rfReplaceAll, "bb"},  // matches do not overlap
      {"aaa", "aa", "b", rfReplaceAll, "ba"},
      {"abcabc", "bc", "XY", rfReplaceAll, "aXYaXY"},  // same length: overwritten in place
      {"ÉlÉ éle", "é", "e", rfReplaceAll | rfIgnoreCase, "ele ele"},
      {"Nota NOTA nota", "nota", "NF", rfReplaceAll | rfIgnoreCase, "NF NF NF"},
      {"Nota NOTA nota", "nota", "", rfIgnoreCase, " NOTA nota"},
      {"1-2-3", "-", "--", rfReplaceAll | rfIgnoreCase, "1--2--3"},  // no letters in the pattern
      {"abc", "abcd", "x", rfReplaceAll, "abc"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReplaceTextFast(c.text, c.from, c.to, c.flags), c.expected)
        << c.text << " / " << c.from << " / " << c.flags;
  }
}

TEST(ReplaceTextFast, ManyMatchesGrowThePositionArray) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "a;";
  const std::string result = ReplaceTextFast(text, ";", "<br>", rfReplaceAll);
  // Each "a;" becomes "a<br>", five characters, repeated 1000 times.
  EXPECT_EQ(result.size(), 1000u * 5u);
  EXPECT_EQ(result.substr(0, 10), "a<br>a<br>");
}

TEST(IsoCountryCodes, TableHoldsEveryCodeOnceWithoutAX) {
  std::set<std::string_view> unique(IsoCountryCodes.begin(), IsoCountryCodes.end());
  // A set drops duplicates, so equal sizes prove that no code is repeated.
  EXPECT_EQ(unique.size(), IsoCountryCodes.size());
  EXPECT_EQ(unique.count("AX"), 0u);
  EXPECT_EQ(unique.count("BR"), 1u);
  EXPECT_EQ(IsoCountryCodes.front(), "AF");
  // Fixed positions pin the table's order, so rearranging entries can fail here.
  EXPECT_EQ(IsoCountryCodes[2], "CW");
  EXPECT_EQ(IsoCountryCodes.back(), "ZM");
  for (std::string_view code : IsoCountryCodes) {
    // The size is tested first, so the indexing is not reached for a shorter entry.
    EXPECT_TRUE(code.size() == 2 && code[0] >= 'A' && code[0] <= 'Z' && code[1] >= 'A' && code[1] <= 'Z');
  }
}

}  // namespace
}  // namespace velnor
