/*
 * Checks the KespUtil helpers for digits, padding, dates and file copies with plain values, the
 * copies on real files in a temporary directory.
 */
#include "fiscal/lookups/kesp_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace velnor {
namespace {

TEST(UtilityFacade, Forwarders) {
  EXPECT_EQ(KespUtil::KeepDigitsOnly("11.222.333/0001-81"), "11222333000181");
  EXPECT_EQ(KespUtil::PadLeftWithZeros("123", 6), "000123");
  // A text longer than the width is kept whole, not cut.
  EXPECT_EQ(KespUtil::PadLeftWithZeros("1234567", 6), "1234567");
  EXPECT_EQ(KespUtil::FormatDate(EncodeDate(2019, 3, 1) + 0.5), "01/03/2019");
  EXPECT_EQ(KespUtil::FormatDate(EncodeDate(2019, 3, 1), "yyyy/mm"), "2019/03");
}

TEST(UtilityFacade, CopyFileTo) {
  const auto dir = std::filesystem::temp_directory_path() / "velnor_facade_copy";
  std::filesystem::create_directories(dir);
  const auto source = dir / "a.txt";
  const auto target = dir / "b.txt";
  // A target left by an interrupted run would make the first copy fail.
  std::filesystem::remove(target);
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // copy.
  std::ofstream(source) << "abc";
  EXPECT_TRUE(KespUtil::CopyFileTo(source.string(), target.string(), true));
  // With true as the last argument an existing target is refused; with false it is replaced.
  EXPECT_FALSE(KespUtil::CopyFileTo(source.string(), target.string(), true));
  EXPECT_TRUE(KespUtil::CopyFileTo(source.string(), target.string(), false));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace velnor
