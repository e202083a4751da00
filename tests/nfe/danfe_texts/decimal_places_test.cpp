/*
 * Checks that quantities, unit values and rates follow the decimals or the mask held in
 * TCasasDecimais.
 */
#include "nfe/danfe_texts/decimal_places.h"

#include <gtest/gtest.h>

namespace velnor {
namespace {

TEST(DanfeDecimalPlaces, NumbersFollowDecimalsOrMasks) {
  // A whole quantity prints without decimals unless forced: 3 gives "3" or "3,00", while 2.5 gives
  // "2,50" unforced.
  struct Case {
    double value;
    bool force;
    const char* expected;
  } const quantities[] = {
      {3, false, "3"}, {3, true, "3,00"}, {2.5, false, "2,50"}, {1234.5, false, "1.234,50"},
      {0, false, "0"}, {-2, false, "-2"},
  };
  TCasasDecimais places;
  for (const Case& c : quantities)
    EXPECT_EQ(danfe::Quantity(c.value, c.force, places), c.expected) << c.value << " " << c.force;
  EXPECT_EQ(danfe::UnitValue(7, places), "7,00");
  EXPECT_EQ(danfe::Rate(18, places), "18,00");
  places.SetvUnCom(3);
  EXPECT_EQ(danfe::UnitValue(1.5, places), "1,500");
  // In mask format the mask's four decimals replace the three set before.
  places.SetFormato(tdetMascara);
  places.SetMaskvUnCom(",0.0000");
  EXPECT_EQ(danfe::UnitValue(1.5, places), "1,5000");
}

}  // namespace
}  // namespace velnor
