#pragma once

// Texts written as hexadecimal digits of their UTF-16 code units.

#include <string>
#include <string_view>

namespace velnor {

// Upper-case hexadecimal of each UTF-16 code unit, two digits at least.
std::string StringToHex(std::string_view text);

}  // namespace velnor
