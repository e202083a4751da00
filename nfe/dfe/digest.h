#pragma once

// SHA-1 and Base64 over byte strings (OpenSSL).

#include <string>
#include <string_view>

namespace velnor {

// The 20-byte SHA-1 digest of the bytes.
std::string Sha1Digest(std::string_view bytes);

// Standard Base64 with "=" padding and no line breaks.
std::string EncodeBase64(std::string_view bytes);

// The bytes of a standard-alphabet Base64 text. Blanks and line breaks between
// the characters are allowed; "=" only as the padding of the last group.
// Raises EKespException, with the position in its message, for any other
// character or a text that does not end on a whole group.
std::string DecodeBase64(std::string_view text);

}  // namespace velnor
