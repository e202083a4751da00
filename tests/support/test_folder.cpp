/*
 * Gives a test a folder with a predictable name, emptied at the start and removed at the end, and
 * reads and writes whole files as bytes.
 */
#include "tests/support/test_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace velnor::test {

TestFolder::TestFolder(std::string_view prefix) {
  // Outside a running test gtest returns null, and the name ends in "any".
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  const std::string test = info != nullptr ? info->name() : "any";
  fPath = std::filesystem::temp_directory_path() /
          (std::string(prefix) + "-" + std::to_string(::getpid()) + "-" + test);
  // Clears leftovers under the same name. A second object with the same prefix in the same test
  // would therefore empty the first one's folder.
  std::filesystem::remove_all(fPath);
  std::filesystem::create_directories(fPath);
}

TestFolder::~TestFolder() {
  std::error_code error;
  std::filesystem::remove_all(fPath, error);
}

std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace velnor::test
