#pragma once

// Temporary folders and file reads and writes for tests.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velnor::test {

// A fresh folder under the system's temporary folder, removed with its content.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The folder as text with a final "/".
  std::string folder() const { return path_.string() + "/"; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// The file's bytes; empty when it does not exist.
std::string ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, std::string_view bytes);
// The bytes of an open file from its start, whatever its name holds by now.
std::string ReadOpenFile(int fd);
// The names of the entries of a folder, sorted.
std::vector<std::string> FileNames(const std::filesystem::path& folder);

}  // namespace velnor::test
