#pragma once

// An exclusive lock on a file, held by the process until the object goes: a
// second holder of the same file waits for the first. The lock file is created
// when missing and never removed, so that every run locks the same file.

#include <filesystem>

#include "platform/file_descriptor.h"

namespace velnor {

class FileLock {
 public:
  // Waits for the lock; Held() is false when the file can be neither opened nor created.
  explicit FileLock(const std::filesystem::path& path);
  bool Held() const { return held_; }

 private:
  FileDescriptor fd_;
  bool held_ = false;
};

}  // namespace velnor
