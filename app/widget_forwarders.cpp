// What the printing library needs of Qt's widgets (the application windows
// need, printers, the preview window) it finds in the program, which forwards
// it to the windows library, loaded on first use.

#include "platform/qt/qt_application.h"
#include "platform/report/printer_output.h"
#include "shell/windows_library.h"

namespace velnor {

void EnsureWidgetApplication() { LoadedWindowsLibrary().EnsureApplication(); }

namespace report {

bool PrintOnPrinter(const PrintOptions& options, const PageRenderer& render) {
  return LoadedWindowsLibrary().PrintOnPrinter(options, render);
}

void PreviewOnScreen(const std::string& caption, const PrintOptions& options, const PageRenderer& render) {
  LoadedWindowsLibrary().PreviewOnScreen(caption, options, render);
}

}  // namespace report
}  // namespace velnor
