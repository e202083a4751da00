// Loads the program's libraries from the executable's folder on first use.

#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>

#include "platform/program_folder.h"
#include "shell/printing_library.h"
#include "shell/windows_library.h"

namespace velnor {
namespace {

// The object of the library's entry point, the library kept loaded for the rest
// of the process; `what` names the library in the messages. A load that fails is
// tried again by the next caller, which then meets the loader's error itself.
// (A throwing std::call_once is avoided: under the thread sanitizer its next
// call never returns.)
template <class Library>
Library& Loaded(const char* file, const char* entryName, const char* what) {
  static std::mutex mutex;
  static Library* library = nullptr;
  const std::lock_guard lock(mutex);
  if (library != nullptr) return *library;
  const std::string path = (std::filesystem::path(ProgramFile()).parent_path() / file).string();
  void* handle = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = ::dlerror();
    throw std::runtime_error(std::string("Não foi possível carregar a ") + what + " \"" + path +
                             "\": " + (reason ? reason : "erro desconhecido"));
  }
  using Entry = Library* (*)();
  auto entry = reinterpret_cast<Entry>(::dlsym(handle, entryName));
  if (entry == nullptr)
    throw std::runtime_error(std::string("A ") + what + " \"" + path + "\" não tem o ponto de entrada " +
                             entryName);
  library = entry();
  return *library;
}

}  // namespace

PrintingLibrary& LoadedPrintingLibrary() {
  return Loaded<PrintingLibrary>(kPrintingLibraryFile, kPrintingLibraryEntry, "biblioteca de impressão");
}

WindowsLibrary& LoadedWindowsLibrary() {
  return Loaded<WindowsLibrary>(kWindowsLibraryFile, kWindowsLibraryEntry, "biblioteca de janelas");
}

}  // namespace velnor
