// velnor <input> <operation code> [<return file>]

#include <memory>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/qt/qt_dialogs.h"
#include "shell/application.h"
#include "shell/program_entry.h"
#include "shell/screens.h"
#include "windows/qt_screens.h"

int main(int argc, char** argv) {
  using namespace velnor;
  // Windows only with a display; otherwise messages go to stderr and nothing waits.
  std::unique_ptr<DialogService> dialogs;
  if (DisplayAvailable()) dialogs = std::make_unique<QtDialogs>(std::string(kApplicationTitle));
  std::unique_ptr<ScreenService> screens;
  if (DisplayAvailable()) screens = std::make_unique<QtScreens>();
  const ScopedDialogs scoped(std::move(dialogs));
  const ScopedScreens scopedScreens(std::move(screens));
  return RunProgram(std::vector<std::string>(argv + 1, argv + argc));
}
