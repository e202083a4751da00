// The windows library's object (ProgramWindows): the windowed dialogs and
// screens, the QApplication they need, the printers and the preview window.

#include "shell/windows_library.h"

#include "platform/qt/qt_application.h"
#include "platform/qt/qt_dialogs.h"
#include "windows/qt_screens.h"

namespace velnor {
namespace {

class ProgramWindows final : public WindowsLibrary {
 public:
  std::unique_ptr<DialogService> MakeDialogs(std::string applicationName) override {
    return std::make_unique<QtDialogs>(std::move(applicationName));
  }
  std::unique_ptr<ScreenService> MakeScreens() override { return std::make_unique<QtScreens>(); }
  void EnsureApplication() override { EnsureWidgetApplication(); }
  bool PrintOnPrinter(const report::PrintOptions& options, const report::PageRenderer& render) override {
    return report::PrintOnPrinter(options, render);
  }
  void PreviewOnScreen(const std::string& caption, const report::PrintOptions& options,
                       const report::PageRenderer& render) override {
    report::PreviewOnScreen(caption, options, render);
  }
};

}  // namespace

WindowsLibrary& ProgramWindowsLibrary() {
  static ProgramWindows library;
  return library;
}

}  // namespace velnor
