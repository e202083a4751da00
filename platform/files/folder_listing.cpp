/*
 * Both entry points open a new descriptor with the same flags and pass it to one reader, which
 * owns it from then on and returns the sorted names or nullopt.
 */
#include "platform/files/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "platform/base/file_faults.h"

namespace velnor {
namespace {

struct CloseListing {
  void operator()(DIR* listing) const { ::closedir(listing); }
};

// The names of the folder `fd` names, the descriptor then the listing's own.
std::optional<std::vector<std::string>> Listed(int fd) {
  if (fd < 0) return std::nullopt;
  const std::unique_ptr<DIR, CloseListing> listing(::fdopendir(fd));
  if (!listing) {
    // After a failed fdopendir the descriptor is still ours to close, and close may overwrite the
    // errno the caller reads.
    const int error = errno;
    ::close(fd);
    errno = error;
    return std::nullopt;
  }
  std::vector<std::string> names;
  // readdir returns null both at the end and on a failure; errno, cleared first, tells them apart.
  errno = 0;
  while (const dirent* entry = ::readdir(listing.get())) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  if (errno != 0) return std::nullopt;
  std::sort(names.begin(), names.end());
  return names;
}

constexpr int kListingFlags = O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC;

}  // namespace

std::optional<std::vector<std::string>> ListFolderAt(int folder) {
  // Opening "." gives the listing its own read position, and closing it leaves `folder` open.
  return Listed(OpenAt(folder, ".", kListingFlags));
}

std::optional<std::vector<std::string>> ListFolder(const std::filesystem::path& path) {
  return Listed(OpenAt(AT_FDCWD, path.empty() ? "." : path.c_str(), kListingFlags));
}

}  // namespace velnor
