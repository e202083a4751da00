#pragma once

// The user's own folder for locks and runtime files, where no other user can
// enter or plant anything: "$XDG_RUNTIME_DIR/velnor" when that variable names a
// folder of this user, else "velnor-<uid>" in the temporary folder. A missing
// folder is made with mode 0700; an existing one must be a folder, not a link,
// of this user, with mode 0700.

#include <filesystem>
#include <stdexcept>

#include "platform/file_descriptor.h"

namespace velnor {

class EPrivateFolder : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where PrivateFolder::Open looks, without making or checking anything.
std::filesystem::path PrivateFolderPath();

class PrivateFolder {
 public:
  // Opens the folder, making it when missing; raises EPrivateFolder with the
  // reason when it cannot be made or is not as it must be.
  static PrivateFolder Open();

  const std::filesystem::path& Path() const { return path_; }
  // The open folder, for opening files in it without walking the path again.
  int Descriptor() const { return fd_.get(); }

 private:
  PrivateFolder(std::filesystem::path path, FileDescriptor fd) : path_(std::move(path)), fd_(std::move(fd)) {}

  std::filesystem::path path_;
  FileDescriptor fd_;
};

}  // namespace velnor
