#pragma once

// Checks of an access key that is to name a file.

#include <string_view>

namespace velnor {

// Exactly 44 digits, nothing else.
bool IsWholeAccessKey(std::string_view key);

// A key that may name a file: exactly 44 digits, nothing else, and a valid
// access key (check digit, state, month, issuer).
bool IsStrictAccessKey(std::string_view key);

}  // namespace velnor
