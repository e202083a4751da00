#pragma once

// Which file stands at a name: a file removed and another made at once may take
// the same inode, so its owner, size and change time tell them apart too.

#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>
#include <filesystem>
#include <optional>

namespace velnor {

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  uid_t owner = 0;
  off_t size = 0;
  time_t changedSeconds = 0;
  long changedNanoseconds = 0;
  bool operator==(const FileIdentity&) const = default;
};

FileIdentity IdentityOf(const struct stat& info);

// The file at the name, whatever it is (a link is not followed); nullopt when
// there is none.
std::optional<FileIdentity> IdentityAt(const std::filesystem::path& path);

}  // namespace velnor
