#pragma once

// Base64 decoding that refuses what it cannot read instead of skipping it.

#include <string>
#include <string_view>

namespace velnor {

// The bytes of a standard-alphabet Base64 text. Blanks and line breaks between
// the characters are allowed; "=" only as the padding of the last group.
// Raises std::runtime_error, with the position in its message, for any other
// character or a text that does not end on a whole group.
std::string DecodeBase64Strict(std::string_view text);

}  // namespace velnor
