#pragma once

// A shared library the program loads by its path (a PKCS #11 module, a library
// beside the program): loaded only when it is a trusted file (trusted_file.h),
// and by the path the walk proved, every link resolved, whose names no other
// user can change. The library then finds what it names beside itself
// ($ORIGIN) as it would anywhere.

#include <string>

#include "platform/files/trusted_file.h"

namespace velnor {

// Raised when the loader refuses a trusted file; its message is the loader's reason.
class ELibraryNotLoaded : public EPlatformError {
 public:
  using EPlatformError::EPlatformError;
};

struct TrustedLibrary {
  void* handle = nullptr;  // the loader's, kept loaded for the rest of the process
  std::string found;       // the path the library was loaded by
};

// The library at `path` loaded (RTLD_LAZY | RTLD_LOCAL); EFileNotTrusted when
// it is refused, ELibraryNotLoaded when nothing stands there ("o arquivo não
// existe") or the loader fails.
TrustedLibrary LoadTrustedLibrary(const std::string& path);

}  // namespace velnor
