#pragma once

#include "platform/registry.h"

namespace velnor {

// Writes the current user's Internet-settings values, in order. A key that cannot
// be opened is skipped; a value that cannot be written ends the writing. Nothing
// is reported.
void ApplyInternetSettings(Registry& registry);
// The same on the user's own registry file.
void ApplyInternetSettings();

}  // namespace velnor
