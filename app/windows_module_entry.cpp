// The entry point of the windows library that the program loads on first use.

#include "shell/windows_library.h"

extern "C" __attribute__((visibility("default"))) velnor::WindowsLibrary* velnor_windows_library() {
  return &velnor::ProgramWindowsLibrary();
}
