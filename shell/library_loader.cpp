// The printing and windows libraries: the ones linked into the program when it
// is (tests, tools), else loaded from the executable's folder on first use,
// as trusted libraries are (platform/files/trusted_library.h).

#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>

#include "fiscal/base/kesp_exception.h"
#include "platform/base/program_folder.h"
#include "platform/base/warnings.h"
#include "platform/files/trusted_library.h"
#include "shell/printing_library.h"
#include "shell/windows_library.h"

// The libraries' entry points (app/*_library_entry.cpp), linked in or not: null
// in the program, which links neither library in. Hidden, they are resolved
// when the program is linked, with no lookup at start.
extern "C" {
__attribute__((weak, visibility("hidden"))) const velnor::PrintingLibrary* velnor_printing_library();
__attribute__((weak, visibility("hidden"))) velnor::WindowsLibrary* velnor_windows_library();
}

namespace velnor {
namespace {

// The object of the library's entry point: `linked` when the program links the
// library in, else the library `file` loaded and kept for the rest of the
// process; `what` names the library in the messages. A load that fails is tried
// again by the next caller, which then meets the loader's error itself. (A
// throwing std::call_once is avoided: under the thread sanitizer its next call
// never returns.)
template <class Library>
Library& Loaded(Library* (*linked)(), const char* file, const char* entryName, const char* what) {
  if (linked != nullptr) return *linked();
  static std::mutex mutex;
  static Library* library = nullptr;
  const std::lock_guard lock(mutex);
  if (library != nullptr) return *library;
  const std::string path = (std::filesystem::path(ProgramFile()).parent_path() / file).string();
  void* handle = nullptr;
  try {
    handle = LoadTrustedLibrary(path).handle;
  } catch (const EPlatformError& e) {
    // Refused (a folder or file others may change) or not loaded.
    const std::string message = std::string("Não foi possível carregar a ") + what + " \"" + path + "\": " + e.what();
    LogWarning(message);
    throw EKespException(message);
  }
  auto entry = reinterpret_cast<Library* (*)()>(::dlsym(handle, entryName));
  if (entry == nullptr)
    throw EKespException(std::string("A ") + what + " \"" + path + "\" não tem o ponto de entrada " +
                         entryName);
  library = entry();
  return *library;
}

}  // namespace

const PrintingLibrary& LoadedPrintingLibrary() {
  return Loaded(velnor_printing_library, kPrintingLibraryFile, kPrintingLibraryEntry, "biblioteca de impressão");
}

WindowsLibrary& LoadedWindowsLibrary() {
  return Loaded(velnor_windows_library, kWindowsLibraryFile, kWindowsLibraryEntry, "biblioteca de janelas");
}

}  // namespace velnor
