#include "nfe/model/answer_codes.h"

#include <gtest/gtest.h>

namespace velnor {
namespace {

// A status kept as text (a return-file line, a stored document's cStat) counts
// as a code only when it is that code's own decimal spelling, as comparing the
// texts did.
TEST(AnswerCodes, StatusTextCountsOnlyInTheCodesOwnSpelling) {
  EXPECT_TRUE(kAuthorisedUse.HoldsText("100"));
  EXPECT_TRUE(kAuthorisedUse.HoldsText("150"));
  // 4294967396 wraps to 100 in 32 bits.
  for (const char* text : {"", "0", "0100", "00150", " 100", "100 ", "+100", "-100", "100.0", "1e2", "10", "1000",
                           "4294967396", "１００"})
    EXPECT_FALSE(kAuthorisedUse.HoldsText(text)) << text;
}

}  // namespace
}  // namespace velnor
