#pragma once

// Digests and RSA PKCS #1 v1.5 signatures over a whole stream, read in blocks.

#include <istream>
#include <string>
#include <string_view>

#include <openssl/evp.h>

namespace velnor {

// The digest of the stream or, with a key, its signature (most significant
// byte first, always the modulus' length). Raises EKespException naming the
// OpenSSL step that failed.
std::string DigestOrSignStream(std::istream& stream, const EVP_MD* md, EVP_PKEY* key);

// Whether `signature` is the signature of the stream's digest under the key.
bool VerifyStreamSignature(std::istream& stream, const EVP_MD* md, EVP_PKEY* key,
                           std::string_view signature);

// The last OpenSSL error code as "$" and 8 hexadecimal digits.
std::string LastOpenSslErrorCode();

}  // namespace velnor
