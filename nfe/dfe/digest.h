#pragma once

// SHA-1 and Base64 over byte strings (OpenSSL).

#include <string>
#include <string_view>

namespace velnor {

// The 20-byte SHA-1 digest of the bytes.
std::string Sha1Digest(std::string_view bytes);

// Standard Base64 with "=" padding and no line breaks.
std::string EncodeBase64(std::string_view bytes);

// The bytes of standard Base64 text with its "=" padding. Any other character,
// or a length that is not a multiple of four, raises std::invalid_argument.
std::string DecodeBase64(std::string_view text);

}  // namespace velnor
