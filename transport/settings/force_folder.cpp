/*
 * Makes sure a folder path exists, parents included, and turns a failed creation into an
 * EFileError with the path and the system's message.
 */
#include "transport/settings/force_folder.h"

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/errors.h"

namespace velnor {

void ForceFolder(std::string_view folder) {
  if (folder.empty()) return;
  const std::filesystem::path path{std::string(folder)};
  std::error_code error;
  // An existing file of this name does not pass this test.
  if (std::filesystem::is_directory(path, error)) return;
  std::filesystem::create_directories(path, error);
  if (error)
    throw EFileError("Não foi possível criar a pasta \"" + path.string() + "\": " + error.message());
}

}  // namespace velnor
