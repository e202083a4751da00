/*
 * Loads shared libraries by name, looks up functions in them, releases them again and reads a
 * version from a library's file name. No handles are stored here: each call asks the dynamic
 * loader whether the library is already present, and the loader's reference count keeps it in
 * memory between calls.
 */
#include "fiscal/files/library_loading.h"

#include <dlfcn.h>

#include <filesystem>
#include <vector>

#include "platform/text/text_utils.h"

namespace velnor {

bool LoadDllFunction(std::string_view library, std::string_view function, void*& address) {
  address = nullptr;
  const std::string name(library);
  // RTLD_NOLOAD finds a library only if it is already loaded. Repeated calls therefore add one
  // lasting reference in total, which a single UnloadDll can release.
  void* handle = ::dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (handle != nullptr) {
    ::dlclose(handle);  // drops the reference the look-up took; the library stays
  } else {
    handle = ::dlopen(name.c_str(), RTLD_LAZY);
    if (handle == nullptr) return false;
  }
  // A missing function leaves a newly loaded library in memory.
  address = ::dlsym(handle, std::string(function).c_str());
  return address != nullptr;
}

bool UnloadDll(std::string_view library) {
  if (library.empty()) return true;
  const std::string name(library);
  void* handle = ::dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (handle == nullptr) return true;
  ::dlclose(handle);  // the look-up's own reference
  // This second close gives up the reference held since loading; the library leaves memory only if
  // nobody else holds one.
  return ::dlclose(handle) == 0;
}

std::string GetFileVersionText(std::string_view fileName) {
  std::error_code error;
  // Links are resolved first, because the full version usually stands only in the real file's
  // name.
  const std::filesystem::path real = std::filesystem::canonical(std::string(fileName), error);
  if (error) return "";
  const std::string name = real.filename().string();
  const std::size_t so = name.find(".so.");
  if (so == std::string::npos) return "";

  std::vector<std::string> parts;
  SplitToList(name.substr(so + 4), '.', parts);
  if (parts.empty() || parts.size() > 4) return "";
  for (const std::string& part : parts) {
    if (!IsDigitsOnly(part)) return "";
  }
  parts.resize(4, "0");
  return parts[0] + "." + parts[1] + "." + parts[2] + "." + parts[3];
}

}  // namespace velnor
