/*
 * Builds the Portuguese texts for file errors, each naming the path, and leaves the raising to the
 * caller.
 */
#include "platform/files/file_messages.h"

#include <cstring>

namespace velnor {

std::string FileErrorMessage(std::string_view action, const std::filesystem::path& path,
                             int error) {
  return "Não foi possível " + std::string(action) + " o arquivo \"" + path.string() +
         "\": " + std::strerror(error);
}

std::string NotRegularFileMessage(std::string_view what, const std::filesystem::path& path) {
  return std::string(what) + " não é um arquivo comum: " + path.string();
}

std::string TooLargeFileMessage(std::string_view what, const std::filesystem::path& path, std::size_t limit) {
  // The shift counts whole MiB and drops the rest: 64 << 20 reads "64 MB", 1.5 MiB reads "1 MB".
  return std::string(what) + " maior que " + std::to_string(limit >> 20) + " MB: " + path.string();
}

}  // namespace velnor
