/*
 * Describes the points where a run can be steered or have a part replaced, and puts one of them to
 * work, the clock's start. Two constant tables hold the descriptions and are handed out as spans.
 * The environment table also serves lookups: TestSeamValue takes a variable's name from it, and
 * StartClockWhereTestsAsk reads its variable that way before it installs a clock through SetClock.
 */
#include "platform/test_seams.h"

#include <chrono>
#include <cstdlib>
#include <iterator>

#include "platform/clock.h"
#include "platform/datetime.h"

namespace velnor {
namespace {

// Rows stand in the order of EnvironmentSeam, whose enumerators index them; a row out of place
// makes TestSeamValue read another variable.
constexpr TestSeam kEnvironment[] = {
    {"VELNOR_TEST_NOW", "platform/test_seams.cpp",
     "the clock starts at the date and time given (\"dd/mm/yyyy hh:nn:ss\") and runs on", "", ""},
    {"VELNOR_TEST_VERSION", "shell/startup.cpp", "the program's version the run names (verProc, the log)", "", ""},
    {"VELNOR_FILE_TRACE", "platform/file_faults.cpp",
     "each file operation of the run is appended to the file named, numbered; background work runs in line", "",
     ""},
    {"VELNOR_FILE_FAULT", "platform/file_faults.cpp",
     "the file operation numbered <n> fails with the error named (<n>:ENOSPC, EIO or EACCES)", "", ""},
    {"VELNOR_CORE", "platform/core_dumps.cpp", "\"1\": the process may leave a core dump and be traced", "", ""},
};
// Holds the count of rows to the enumeration, with kCore as its last member. It does not check
// their order.
static_assert(std::size(kEnvironment) == static_cast<std::size_t>(EnvironmentSeam::kCore) + 1);

constexpr TestSeam kSetters[] = {
    {"SetClock", "platform/clock.h", "the clock Now() reads (ScopedClock)", "platform/test_seams.cpp",
     "VELNOR_TEST_NOW, at start"},
    {"SetWait", "platform/wait.h", "the blocking waits of the caller's thread (ScopedWait)", "", ""},
    {"SetDialogs", "platform/dialogs.h", "the message boxes and dialogs (ScopedDialogs)", "app/main.cpp",
     "the windows' dialogs, at start, when a display is there"},
    {"SetScreens", "shell/screens.h", "the settings screen, the pickers and the windows (ScopedScreens)",
     "app/main.cpp", "the windows' screens, at start, when a display is there"},
    {"SetWarningSink", "platform/warnings.h", "where warnings go, stderr by default (ScopedWarningSink)",
     "shell/startup.cpp", "the run's log, for the run"},
    {"SetProgramFolder", "platform/program_folder.h",
     "the folder settings, log and layouts are read beside (ScopedProgramFolder)", "", ""},
    {"ObserveFieldReadings", "shell/txt/field_layout.h", "told each field a reading takes from an input line", "",
     ""},
    {"SetMailDispatcher", "printing/mail/kesp_mail_thread.h",
     "the thread the threaded mail sends run their handlers on", "", ""},
};

}  // namespace

std::span<const TestSeam> EnvironmentSeams() { return kEnvironment; }
std::span<const TestSeam> SetterSeams() { return kSetters; }

// Null when the variable is not set. The text belongs to the environment: do not free it, and copy
// it if the environment may change.
const char* TestSeamValue(EnvironmentSeam seam) {
  // The names are literals, ended by a null.
  return std::getenv(kEnvironment[static_cast<std::size_t>(seam)].name.data());
}

void StartClockWhereTestsAsk() {
  const char* asked = TestSeamValue(EnvironmentSeam::kTestNow);
  TDateTime start = 0;
  // Without the variable, or with a text that does not parse, the clock in place stays.
  if (asked == nullptr || !TryStrToDateTime(asked, start)) return;
  // Elapsed time comes from the steady clock, so a change of the system's time does not shift the
  // simulated one.
  const auto started = std::chrono::steady_clock::now();
  // Captured by value, since the clock is read after this function has returned.
  SetClock([start, started] {
    const auto elapsed = std::chrono::steady_clock::now() - started;
    // A TDateTime counts days: 43200 seconds elapsed add 0.5.
    return start + std::chrono::duration<double>(elapsed).count() / 86400.0;
  });
}

}  // namespace velnor
