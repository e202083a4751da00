/*
 * Copies from a stat result the fields that together tell one file from another.
 */
#include "platform/files/file_identity.h"

namespace velnor {

FileIdentity IdentityOf(const struct stat& info) {
  return FileIdentity{info.st_dev, info.st_ino, info.st_uid, info.st_size, info.st_ctim.tv_sec, info.st_ctim.tv_nsec};
}

std::optional<FileIdentity> IdentityAt(const std::filesystem::path& path) {
  struct stat info {};
  // Any lstat failure gives nullopt, not only a missing name.
  if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
  return IdentityOf(info);
}

}  // namespace velnor
