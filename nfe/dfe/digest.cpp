/*
 * Hashes with OpenSSL's one-shot SHA1 into a string sized beforehand, giving raw bytes rather than
 * hexadecimal text.
 */
#include "nfe/dfe/digest.h"

#include <openssl/sha.h>

namespace velnor {

std::string Sha1Digest(std::string_view bytes) {
  std::string digest(SHA_DIGEST_LENGTH, '\0');
  SHA1(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
       reinterpret_cast<unsigned char*>(digest.data()));
  return digest;
}

}  // namespace velnor
