// velnor <input> <operation code> [<return file>]

#include <malloc.h>

#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "operations/operation_table.h"
#include "platform/base/core_dumps.h"
#include "platform/base/dialogs.h"
#include "platform/base/process_limits.h"
#include "platform/files/files.h"
#include "platform/time/test_clock.h"
#include "shell/application.h"
#include "shell/program_entry.h"
#include "shell/screens.h"
#include "shell/windows_library.h"

namespace {

// A send frees and takes again some hundreds of kilobytes for every note. Given
// back to the system at each note, they were faulted in and cleared anew at the
// next; the run is short, so they are kept.
void KeepFreedMemory() {
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace velnor;
  DisableCoreDumpsUnlessAsked();
  // A closed or full stdout or stderr, or a file size limit, changes nothing
  // of what is sent and filed: such writes fail as any other.
  IgnoreSignalsOfOwnWriting();
  KeepStandardStreamsOpen();
  TellOutOfMemoryInPortuguese();
  KeepWritesFromEveryUser();
  KeepFreedMemory();
  StartClockWhereTestsAsk();
  // Windows only with a display; otherwise messages go to stderr and nothing waits.
  std::unique_ptr<DialogService> dialogs;
  std::unique_ptr<ScreenService> screens;
  if (DisplayAvailable()) {
    try {
      WindowsLibrary& windows = LoadedWindowsLibrary();
      dialogs = windows.MakeDialogs(std::string(kApplicationTitle));
      screens = windows.MakeScreens();
    } catch (const std::exception& e) {
      std::cerr << e.what() << '\n';
    }
  }
  const ScopedDialogs scoped(std::move(dialogs));
  const ScopedScreens scopedScreens(std::move(screens));
  return RunProgram(std::vector<std::string>(argv + 1, argv + argc), MainFormOperations());
}
