/*
 * Holds the caseless comparison, the substring search and the replacement to exact results, with
 * the standard library's own find as the reference for the search.
 */
#include "platform/text/string_basics.h"

#include <gtest/gtest.h>

namespace velnor::text {
namespace {

TEST(StringBasics, SameTextIgnoresCaseOfEveryLetter) {
  EXPECT_TRUE(SameText("abc", "ABC"));
  EXPECT_TRUE(SameText("ação", "AÇÃO"));
  EXPECT_TRUE(SameText("", ""));
  EXPECT_FALSE(SameText("a", "á"));
  EXPECT_FALSE(SameText("ab", "abc"));
  EXPECT_FALSE(SameText("s", "ſ"));
  EXPECT_FALSE(SameText("a b", "a_b"));
}

// Positions as find gives them, from any start, at the edges too.
TEST(StringBasics, FindAgreesWithTheStandardSearch) {
  const std::string_view text = "<a><ab><a></ab>ab";
  // The text has 17 bytes and the start runs to 19: an empty pattern is still found at 17 but no
  // longer at 18.
  for (const std::string_view pattern : {"", "a", "ab", "<a>", "</ab>", "ab>ab", "b", "x", "<a><ab><a></ab>ab!"})
    for (std::size_t from = 0; from <= text.size() + 2; ++from)
      EXPECT_EQ(Find(text, pattern, from), text.find(pattern, from)) << pattern << " from " << from;
  EXPECT_EQ(Find(std::string_view(), "a"), std::string_view::npos);
  EXPECT_EQ(Find(std::string_view(), ""), 0u);
  // Matches do not overlap: after "b" the first two marks go and the third, left alone, stays.
  EXPECT_EQ(ReplaceAll("a<-><->b<-><-><->", "<-><->", ""), "ab<->");
}

}  // namespace
}  // namespace velnor::text
