/*
 * Gives the program's data folder by the XDG rule, without creating it.
 */
#include "platform/user_data_folder.h"

#include <cstdlib>

namespace velnor {

std::filesystem::path UserDataFolder() {
  std::filesystem::path base;
  // A relative XDG_DATA_HOME is passed over, as is an empty one.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') {
    base = data;
  } else {
    const char* home = std::getenv("HOME");
    base = std::filesystem::path(home && *home ? home : "/tmp") / ".local" / "share";
  }
  return base / "velnor";
}

}  // namespace velnor
