#pragma once

// Base64 of the standard alphabet (RFC 4648): the one encoder and decoder.

#include <string>
#include <string_view>

namespace velnor {

// Standard Base64 with "=" padding and no line breaks.
std::string EncodeBase64(std::string_view bytes);

// The bytes of a standard-alphabet Base64 text. Blanks and line breaks between
// the characters are allowed; "=" only as the padding of the last group.
// Raises EConvertError, with the position in its message, for any other
// character or a text that does not end on a whole group.
std::string DecodeBase64(std::string_view text);

}  // namespace velnor
