// Loads the printing library from the executable's folder on first use.

#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>

#include "platform/program_folder.h"
#include "shell/printing_library.h"

namespace velnor {

PrintingLibrary& LoadedPrintingLibrary() {
  // A load that fails is tried again by the next caller, which then meets the
  // loader's error itself. (A throwing std::call_once is avoided: under the
  // thread sanitizer its next call never returns.)
  static std::mutex mutex;
  static PrintingLibrary* library = nullptr;
  const std::lock_guard lock(mutex);
  if (library != nullptr) return *library;
  const std::string path =
      (std::filesystem::path(ProgramFile()).parent_path() / kPrintingLibraryFile).string();
  // Kept loaded for the rest of the process.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = ::dlerror();
    throw std::runtime_error("Não foi possível carregar a biblioteca de impressão \"" + path +
                             "\": " + (reason ? reason : "erro desconhecido"));
  }
  using Entry = PrintingLibrary* (*)();
  auto entry = reinterpret_cast<Entry>(::dlsym(handle, kPrintingLibraryEntry));
  if (entry == nullptr)
    throw std::runtime_error("A biblioteca de impressão \"" + path + "\" não tem o ponto de entrada " +
                             kPrintingLibraryEntry);
  library = entry();
  return *library;
}

}  // namespace velnor
