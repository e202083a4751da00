#pragma once

// The user's own folder for locks and runtime files, where no other user can
// enter or plant anything: "$XDG_RUNTIME_DIR/velnor" when that variable names a
// folder of this user, else "velnor-<uid>" in the temporary folder; when that
// one cannot be had (another user made it first, or planted something at its
// name), "velnor" in the user's cache folder ("$XDG_CACHE_HOME", by default
// "~/.cache"), which is then taken first as long as it is there, so that every
// run of the user keeps locking in one place. A missing folder is made with
// mode 0700; an existing one must be a folder, not a link, of this user, with
// mode 0700.

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "platform/base/errors.h"
#include "platform/files/file_descriptor.h"

namespace velnor {

class EPrivateFolder : public EPlatformError {
 public:
  using EPlatformError::EPlatformError;
};

// Where PrivateFolder::Open looks, in its order, without making or checking
// anything.
std::vector<std::filesystem::path> PrivateFolderPaths();

class PrivateFolder {
 public:
  // Opens the first folder of PrivateFolderPaths that is as it must be, making
  // it when missing; raises EPrivateFolder with the reasons when none is.
  static PrivateFolder Open();

  const std::filesystem::path& Path() const { return path_; }
  // The open folder, for opening files in it without walking the path again.
  int Descriptor() const { return fd_.get(); }

 private:
  PrivateFolder(std::filesystem::path path, FileDescriptor fd) : path_(std::move(path)), fd_(std::move(fd)) {}
  // Opens `path` as the user's private folder, making it when missing (and,
  // with `makeParent`, its missing parent folder too).
  static PrivateFolder OpenFolder(const std::filesystem::path& path, bool makeParent);

  std::filesystem::path path_;
  FileDescriptor fd_;
};

}  // namespace velnor
