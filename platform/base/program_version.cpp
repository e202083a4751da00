/*
 * Gives the version numbers compiled into the program, which the build must define, and formats
 * them for display.
 */
#include "platform/base/program_version.h"

#include <system_error>

#include "platform/base/program_folder.h"

#ifndef VELNOR_VERSION_MAJOR
#error "the build defines VELNOR_VERSION_MAJOR, _MINOR, _RELEASE and _BUILD"
#endif

namespace velnor {

FileVersion ProgramVersion() {
  return {VELNOR_VERSION_MAJOR, VELNOR_VERSION_MINOR, VELNOR_VERSION_RELEASE, VELNOR_VERSION_BUILD};
}

std::optional<FileVersion> FileVersionOf(const std::filesystem::path& file) {
  std::error_code ec;
  const std::string self = ProgramFile();
  // Compares the files themselves, not their spelling, so a link or relative path to this
  // executable matches too; an error counts as another file.
  if (!self.empty() && std::filesystem::equivalent(file, self, ec) && !ec) return ProgramVersion();
  return std::nullopt;
}

std::string VersionText(const FileVersion& version) {
  // Version {2, 5, 1, 77} gives "2.5.1".
  return std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
         std::to_string(version.release);
}

}  // namespace velnor
