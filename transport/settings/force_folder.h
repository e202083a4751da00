#pragma once

#include <string_view>

namespace velnor {

// Creates the folder with its parents when missing; raises EFileError when it
// cannot. An empty name does nothing.
void ForceFolder(std::string_view folder);

}  // namespace velnor
