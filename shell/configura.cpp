// Loading the settings into the settings screen's controls.

#include <algorithm>

#include "shell/config.h"
#include "shell/log.h"
#include "shell/run_context.h"
#include "shell/settings_screen_binding.h"
#include "shell/settings_screen_controller.h"

namespace velnor {

// With a range of 1 to 9, 12 becomes 9 and 0 becomes 1. The range must have minimum <= maximum, as
// std::clamp is undefined otherwise.
int ClampToRange(int value, SpinRange range) {
  return std::clamp(value, range.minimum, range.maximum);
}

// Reads the configuration into a fresh TConfig, then includes settings.def with VELNOR_SETTING
// defined, so that each row expands to one Show call.
void SettingsScreenController::Configura() {
  run_.GravaLog("Configuracao");
  TConfig config;
  config.CarregaConfig();
  [[maybe_unused]] SettingsScreenFields& s = Fields;
  const screen_binding::Context x{run_, *this};
  // Every row shown by its control, in the file's order.
#define VELNOR_VALUE_Field(member) config.member
#define VELNOR_VALUE_Lines(member, count) config.member
#define VELNOR_VALUE_Count(member, lines) config.member
#define VELNOR_VALUE_None(why) screen_binding::NoValue{}
// Pasting makes a model of Field(member) into VELNOR_VALUE_Field(member), which reads
// config.member.
#define VELNOR_SETTING(handle, section, key, kind, path, fallback, shown, secret, model, control, ...) \
  screen_binding::Show(x, VELNOR_BIND_##control, VELNOR_VALUE_##model);
#include "shell/settings.def"
#undef VELNOR_VALUE_Field
#undef VELNOR_VALUE_Lines
#undef VELNOR_VALUE_Count
#undef VELNOR_VALUE_None
}

}  // namespace velnor
