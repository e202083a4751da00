#pragma once

// The program's version, from the project's version in the build.

#include <filesystem>
#include <optional>
#include <string>

namespace velnor {

struct FileVersion {
  int major = 0;
  int minor = 0;
  int release = 0;
  int build = 0;
};

// The version this program was built with.
FileVersion ProgramVersion();

// The version of an executable: this program's own file carries ProgramVersion();
// other files carry none.
std::optional<FileVersion> FileVersionOf(const std::filesystem::path& file);

// "major.minor.release"; the build number is not shown.
std::string VersionText(const FileVersion& version);

}  // namespace velnor
