// Every file of the shipped schema packages is well-formed XML in the encoding
// it declares, as xmllint reads it.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform_report/pdf_tools.h"
#include "tests/support/test_paths.h"

namespace velnor {
namespace {

TEST(ShippedSchemas, XmllintLoadsEveryFile) {
  const std::filesystem::path root = test::SourceDir() / "schemas";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    if (entry.is_regular_file() && entry.path().extension() != ".txt") files.push_back(entry.path());
  ASSERT_GT(files.size(), 100u);
  for (const auto& file : files) {
    const std::string out = test::RunCommand("xmllint --noout " + test::Quoted(file) + " 2>&1; echo rc=$?");
    EXPECT_EQ(out, "rc=0\n") << file;
  }
}

}  // namespace
}  // namespace velnor
