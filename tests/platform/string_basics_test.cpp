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

}  // namespace
}  // namespace velnor::text
