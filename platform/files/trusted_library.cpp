/*
 * Checks the path with OpenTrustedFile, then gives the dynamic loader the resolved path that check
 * found, not the caller's.
 */
#include "platform/files/trusted_library.h"

#include <dlfcn.h>

namespace velnor {

TrustedLibrary LoadTrustedLibrary(const std::string& path) {
  const std::optional<TrustedFile> file = OpenTrustedFile(path);
  if (!file) throw ELibraryNotLoaded("o arquivo não existe");
  TrustedLibrary library{nullptr, file->found.native()};
  library.handle = ::dlopen(library.found.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (library.handle == nullptr) {
    // Read once into a variable, since dlerror clears its message when called.
    const char* reason = ::dlerror();
    throw ELibraryNotLoaded(reason ? reason : "erro desconhecido");
  }
  return library;
}

}  // namespace velnor
