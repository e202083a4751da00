// The entry point of the windows library: in libvelnor_windows.so, which the
// program loads on first use, and in the programs that link the windows in.

#include "shell/windows_library.h"

extern "C" __attribute__((visibility("default"))) velnor::WindowsLibrary* velnor_windows_library() {
  return &velnor::ProgramWindowsLibrary();
}
