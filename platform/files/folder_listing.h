#pragma once

// The one way the program lists a folder: its names, read through a
// descriptor of their own that the file layer opens (an opening the seam of
// platform/base/file_faults.h counts and may fail).

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velnor {

// The names the open folder `folder` holds, "." and ".." left out, sorted by
// their bytes; nullopt when it cannot be listed (errno set).
std::optional<std::vector<std::string>> ListFolderAt(int folder);

// The same for the folder at `path` ("" for the current one), a link at its
// name followed as the system follows it.
std::optional<std::vector<std::string>> ListFolder(const std::filesystem::path& path);

}  // namespace velnor
