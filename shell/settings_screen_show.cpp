// Operation 4: the settings screen shown, modally.

#include "shell/screens.h"
#include "shell/settings_screen_controller.h"

namespace velnor {

void SettingsScreenController::ShowSettingsScreen() {
  Screens().ShowSettingsScreen(*this);
  // A screen that could not be shown ends the run as Cancel does.
  BitBtn2Click();
}

}  // namespace velnor
