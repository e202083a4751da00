// Operation 4: the main form shown as the settings screen.

#include "shell/frm_principal.h"
#include "shell/screens.h"

namespace velnor {

void TFrmPrincipal::ShowSettingsScreen() {
  Screens().ShowSettingsScreen(*this);
  // A screen that could not be shown ends the run as Cancel does.
  BitBtn2Click();
}

}  // namespace velnor
