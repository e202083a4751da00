#pragma once

// SHA-1 over byte strings (OpenSSL).

#include <string>
#include <string_view>

namespace velnor {

// The 20-byte SHA-1 digest of the bytes.
std::string Sha1Digest(std::string_view bytes);

}  // namespace velnor
