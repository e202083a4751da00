#pragma once

// hashCSRT of the responsible-technician group.

#include <string>
#include <string_view>

namespace velnor {

// SHA-1 of the CSRT followed by the access key, both in Windows-1252, in
// standard Base64 (28 characters).
std::string CalculateCsrtHash(std::string_view csrt, std::string_view accessKey);

}  // namespace velnor
