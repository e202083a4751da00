#pragma once

// OpenSSL message digests fetched once per name.

#include <string>
#include <string_view>

#include <openssl/evp.h>

namespace velnor {

// The digest of the name, or null when no loaded provider has it.
const EVP_MD* FetchDigest(const std::string& name);

// Raw digest of the bytes; the algorithm must exist.
std::string DigestBytes(const EVP_MD* md, std::string_view bytes);

}  // namespace velnor
