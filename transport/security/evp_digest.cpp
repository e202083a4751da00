/*
 * Looks up digests by name in a cache shared by all threads, and hashes byte strings in one call.
 */
#include "transport/security/evp_digest.h"

#include <map>
#include <memory>
#include <mutex>

#include <openssl/err.h>

namespace velnor {

namespace {

struct MdFree {
  void operator()(EVP_MD* md) const { EVP_MD_free(md); }
};

}  // namespace

const EVP_MD* FetchDigest(const std::string& name) {
  static std::mutex lock;
  static std::map<std::string, std::unique_ptr<EVP_MD, MdFree>> cache;
  std::lock_guard<std::mutex> guard(lock);
  auto found = cache.find(name);
  if (found != cache.end()) return found->second.get();
  EVP_MD* md = EVP_MD_fetch(nullptr, name.c_str(), nullptr);
  // Drops what a failed fetch queued, so that LastOpenSslErrorCode does not report it later.
  ERR_clear_error();
  if (!md) return nullptr;  // not cached: a provider loaded later may have it
  // The cache owns the digest and never drops it, so callers keep the pointer without freeing it.
  return cache.emplace(name, std::unique_ptr<EVP_MD, MdFree>(md)).first->second.get();
}

std::string DigestBytes(const EVP_MD* md, std::string_view bytes) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), out, &size, md, nullptr);
  return std::string(reinterpret_cast<const char*>(out), size);
}

}  // namespace velnor
