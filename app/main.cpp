// velnor <input> <operation code> [<return file>]

#include <memory>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/qt/qt_dialogs.h"
#include "shell/application.h"
#include "shell/program_entry.h"

int main(int argc, char** argv) {
  using namespace velnor;
  // Windows only with a display; otherwise messages go to stderr and nothing waits.
  std::unique_ptr<DialogService> dialogs;
  if (DisplayAvailable()) dialogs = std::make_unique<QtDialogs>(std::string(kApplicationTitle));
  const ScopedDialogs scoped(std::move(dialogs));
  return RunProgram(std::vector<std::string>(argv + 1, argv + argc));
}
