/*
 * Places the program's folder under the user's base data folder.
 */
#include "platform/base/user_data_folder.h"

#include "platform/base/home_folder.h"

namespace velnor {

std::filesystem::path UserDataFolder() {
  const std::filesystem::path base = UserBaseFolder("XDG_DATA_HOME", std::filesystem::path(".local") / "share");
  // Without this test an unknown home would give the relative path "velnor".
  return base.empty() ? base : base / "velnor";
}

}  // namespace velnor
