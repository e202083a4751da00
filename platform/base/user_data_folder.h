#pragma once

// Where the program keeps its per-user data.

#include <filesystem>

namespace velnor {

// The program's per-user data: "$XDG_DATA_HOME/velnor" ($HOME/.local/share
// when the variable is unset or not absolute); empty without a home.
std::filesystem::path UserDataFolder();

}  // namespace velnor
