/*
 * Tells where the executable lives; the path is read once and kept, while a replacement folder,
 * when set, takes precedence on each call.
 */
#include "platform/base/program_folder.h"

#include <filesystem>
#include <system_error>

namespace velnor {
namespace {

std::string& ReplacedFolder() {
  static std::string folder;
  return folder;
}

std::string WithFinalSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

// Read once: a run asks for its folder on every file it names.
std::string ProgramFile() {
  static const std::string file = [] {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
  }();
  return file;
}

std::string ProgramFolder() {
  // Tested before the kept folder, so a replacement can be set or removed at any time.
  if (!ReplacedFolder().empty()) return ReplacedFolder();
  static const std::string folder = [] {
    const std::string exe = ProgramFile();
    // Without a known executable the current folder serves.
    if (exe.empty()) return std::string("./");
    return WithFinalSlash(std::filesystem::path(exe).parent_path().string());
  }();
  return folder;
}

void SetProgramFolder(std::string folder) {
  // WithFinalSlash would turn an empty text into "/", so empty is stored as it is, meaning no
  // replacement.
  ReplacedFolder() = folder.empty() ? std::string() : WithFinalSlash(std::move(folder));
}

}  // namespace velnor
