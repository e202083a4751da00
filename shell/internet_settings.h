#pragma once

// The Internet settings the program writes for the current user at start-up.

#include <optional>
#include <string>

#include "platform/ini/registry.h"

namespace velnor {

// Writes the current user's Internet-settings values, in order. A key that cannot
// be opened is skipped; a value that cannot be written ends the writing. The
// result is the first failure's reason, for the log; nothing else is reported.
std::optional<std::string> ApplyInternetSettings(Registry& registry);
// The same on the user's own registry file.
std::optional<std::string> ApplyInternetSettings();

}  // namespace velnor
