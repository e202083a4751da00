#pragma once

// An exclusive lock on a file of the user's private folder, held by the process
// until the object goes: a second holder of the same file waits for the first.
// The lock file is created when missing and removed by its holder before the
// lock is let go; a run that was waiting on the removed file finds it gone from
// its name and locks the file there anew, so that no two runs ever hold the
// name at once and no lock file outlives its runs.

#include <stdexcept>
#include <string>

#include "platform/base/errors.h"
#include "platform/files/file_descriptor.h"
#include "platform/files/private_folder.h"

namespace velnor {

class EFileLock : public EPlatformError {
 public:
  using EPlatformError::EPlatformError;
};

class FileLock {
 public:
  // Waits for the lock on `name` in `folder`. Raises EFileLock with the reason
  // when the file cannot be opened or made, is not a regular file of this user
  // (a link, a FIFO, ...) or cannot be locked.
  FileLock(const PrivateFolder& folder, const std::string& name);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  FileDescriptor folder_;
  std::string name_;
  FileDescriptor fd_{-1};
};

}  // namespace velnor
