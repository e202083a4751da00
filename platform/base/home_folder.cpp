/*
 * Finds the user's folders from the environment first and the account database second, taking
 * absolute paths only and giving an empty path when both fail.
 */
#include "platform/base/home_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace velnor {

std::filesystem::path HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf may answer -1 when it has no fixed size, hence the fallback of 16384 bytes.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd account {};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &account, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_dir == nullptr || found->pw_dir[0] != '/')
    return {};
  // pw_dir points into the local buffer; the returned path copies it in time.
  return found->pw_dir;
}

std::filesystem::path UserBaseFolder(const char* variable, const std::filesystem::path& underHome) {
  if (const char* base = std::getenv(variable); base && *base == '/') return base;
  const std::filesystem::path home = HomeFolder();
  // An empty home must stay empty: joined with underHome it would become a relative path.
  return home.empty() ? home : home / underHome;
}

}  // namespace velnor
