/*
 * Holds two constant tables of the test switches and looks up environment values through the
 * first. An EnvironmentSeam value is the index of its row, so the enum and the table must change
 * together. The setter table only describes its entries: nothing here calls those setters.
 */
#include "platform/base/test_seams.h"

#include <cstdlib>
#include <iterator>

namespace velnor {
namespace {

// A new row goes at the same position as its enum value; TestSeamValue finds the variable's name
// by that position alone.
constexpr TestSeam kEnvironment[] = {
    {"VELNOR_TEST_NOW", "platform/time/test_clock.cpp",
     "the clock starts at the date and time given (\"dd/mm/yyyy hh:nn:ss\") and runs on", "", ""},
    {"VELNOR_TEST_VERSION", "shell/startup.cpp", "the program's version the run names (verProc, the log)", "", ""},
    {"VELNOR_FILE_TRACE", "platform/base/file_faults.cpp",
     "each file operation of the run is appended to the file named, numbered; background work runs in line", "",
     ""},
    {"VELNOR_FILE_FAULT", "platform/base/file_faults.cpp",
     "the file operation numbered <n> fails with the error named (<n>:ENOSPC, EIO or EACCES)", "", ""},
    {"VELNOR_FILE_CRASH", "platform/base/power_cut.cpp",
     "a power cut before the file operation numbered <n>: what was not synced is undone and the run is killed", "",
     ""},
    {"VELNOR_CORE", "platform/base/core_dumps.cpp", "\"1\": the process may leave a core dump and be traced", "", ""},
};
// Catches a row or an enum value added without the other: kCore is 5, so six rows are required. It
// relies on kCore staying last and cannot notice two rows swapped.
static_assert(std::size(kEnvironment) == static_cast<std::size_t>(EnvironmentSeam::kCore) + 1);

constexpr TestSeam kSetters[] = {
    {"SetClock", "platform/time/clock.h", "the clock Now() reads (ScopedClock)", "platform/time/test_clock.cpp",
     "VELNOR_TEST_NOW, at start"},
    {"SetWait", "platform/base/wait.h", "the blocking waits of the caller's thread (ScopedWait)", "", ""},
    {"SetDialogs", "platform/base/dialogs.h", "the message boxes and dialogs (ScopedDialogs)", "app/main.cpp",
     "the windows' dialogs, at start, when a display is there"},
    {"SetScreens", "shell/screens.h", "the settings screen, the pickers and the windows (ScopedScreens)",
     "app/main.cpp", "the windows' screens, at start, when a display is there"},
    {"SetWarningSink", "platform/base/warnings.h", "where warnings go, stderr by default (ScopedWarningSink)",
     "shell/startup.cpp", "the run's log, for the run"},
    {"SetProgramFolder", "platform/base/program_folder.h",
     "the folder settings, log and layouts are read beside (ScopedProgramFolder)", "", ""},
    {"ObserveFieldReadings", "shell/txt/field_layout.h", "told each field a reading takes from an input line", "",
     ""},
    {"SetMailDispatcher", "printing/mail/kesp_mail_thread.h",
     "the thread the threaded mail sends run their handlers on", "", ""},
    {"OverrideHttpClass", "transport/security/back_end_factories.h",
     "the HTTPS back-end made for a library choice, such as a fake transport", "", ""},
    {"OverrideXmlSignClass", "transport/security/back_end_factories.h",
     "the XML signer made for a library choice", "", ""},
};

}  // namespace

// Both tables have static storage, so the spans stay valid for the whole run.
std::span<const TestSeam> EnvironmentSeams() { return kEnvironment; }
std::span<const TestSeam> SetterSeams() { return kSetters; }

// Reads the environment anew on each call. For example, kFileCrash is 4 and picks the fifth row,
// VELNOR_FILE_CRASH. A variable set to an empty text gives a non-null pointer; the text belongs to
// the environment and is not to be freed.
const char* TestSeamValue(EnvironmentSeam seam) {
  // The names are literals, ended by a null.
  return std::getenv(kEnvironment[static_cast<std::size_t>(seam)].name.data());
}

}  // namespace velnor
