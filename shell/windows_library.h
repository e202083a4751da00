#pragma once

// The program's windows, dialogs, printers and preview window need Qt's
// widgets; they build into a library of their own, loaded by the runs that
// show a window or print on a printer. A run that writes PDFs, or shows
// nothing, never loads it.

#include <memory>
#include <string>

#include "platform/report/printer_output.h"

namespace velnor {

class DialogService;
class ScreenService;

class WindowsLibrary {
 public:
  virtual ~WindowsLibrary() = default;

  // The windowed dialogs and screens, for a run with a display.
  virtual std::unique_ptr<DialogService> MakeDialogs(std::string applicationName) = 0;
  virtual std::unique_ptr<ScreenService> MakeScreens() = 0;
  // The QApplication the windows need, made when there is no application yet.
  virtual void EnsureApplication() = 0;
  virtual bool PrintOnPrinter(const report::PrintOptions& options, const report::PageRenderer& render) = 0;
  virtual void PreviewOnScreen(const std::string& caption, const report::PrintOptions& options,
                               const report::PageRenderer& render) = 0;
};

// The library: the one linked into the program when it is (tests, tools),
// else libvelnor_windows.so beside the executable, loaded on first use.
// Raises EKespException with a Portuguese message when it cannot be loaded.
WindowsLibrary& LoadedWindowsLibrary();

// The library's own object (defined in the library).
WindowsLibrary& ProgramWindowsLibrary();

// File name of the library beside the executable.
inline constexpr const char* kWindowsLibraryFile = "libvelnor_windows.so";
// Name of its entry point, extern "C" (app/windows_library_entry.cpp).
inline constexpr const char* kWindowsLibraryEntry = "velnor_windows_library";

}  // namespace velnor
