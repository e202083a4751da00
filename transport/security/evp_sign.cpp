/*
 * Feeds a stream block by block into an OpenSSL digest context, which ends in a digest, a
 * signature or a verification. A null key selects the plain digest. Failed steps raise with the
 * step's name, except the final verification, whose failure is an answer.
 */
#include "transport/security/evp_sign.h"

#include <cstdio>
#include <stdexcept>

#include <openssl/err.h>
#include <openssl/rsa.h>

#include "fiscal/base/kesp_exception.h"
#include "platform/tls/openssl_ptr.h"
#include "transport/security/byte_text.h"

namespace velnor {

namespace {

// OpenSSL reports failure as zero or a negative number, so both raise.
void Check(int result, const char* step) {
  if (result <= 0) throw EKespException(step);
}

}  // namespace

std::string DigestOrSignStream(std::istream& stream, const EVP_MD* md, EVP_PKEY* key) {
  EvpMdCtxPtr ctx(EVP_MD_CTX_new());
  if (!ctx) throw EKespException("EVP_MD_CTX_new");
  if (key) {
    EVP_PKEY_CTX* keyCtx = nullptr;
    Check(EVP_DigestSignInit(ctx.get(), &keyCtx, md, nullptr, key), "EVP_DigestSignInit");
    // Only possible after the init call, which creates keyCtx; it belongs to ctx and is not freed
    // here.
    Check(EVP_PKEY_CTX_set_rsa_padding(keyCtx, RSA_PKCS1_PADDING), "EVP_PKEY_CTX_set_rsa_padding");
    ForEachBlock(stream, [&](const char* data, std::size_t size) {
      Check(EVP_DigestSignUpdate(ctx.get(), data, size), "EVP_DigestSignUpdate");
    });
    std::size_t size = 0;
    // The call without a buffer only asks for the largest size; the next one signs and sets the
    // real length. A 2048-bit RSA key gives 256 bytes.
    Check(EVP_DigestSignFinal(ctx.get(), nullptr, &size), "EVP_DigestSignFinal");
    std::string signature(size, '\0');
    Check(EVP_DigestSignFinal(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &size),
          "EVP_DigestSignFinal");
    signature.resize(size);
    return signature;
  }
  Check(EVP_DigestInit_ex(ctx.get(), md, nullptr), "EVP_DigestInit");
  ForEachBlock(stream, [&](const char* data, std::size_t size) {
    Check(EVP_DigestUpdate(ctx.get(), data, size), "EVP_DigestUpdate");
  });
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  Check(EVP_DigestFinal_ex(ctx.get(), out, &size), "EVP_DigestFinal");
  return std::string(reinterpret_cast<const char*>(out), size);
}

bool VerifyStreamSignature(std::istream& stream, const EVP_MD* md, EVP_PKEY* key,
                           std::string_view signature) {
  EvpMdCtxPtr ctx(EVP_MD_CTX_new());
  EVP_PKEY_CTX* keyCtx = nullptr;
  if (!ctx) throw EKespException("EVP_MD_CTX_new");
  Check(EVP_DigestVerifyInit(ctx.get(), &keyCtx, md, nullptr, key), "EVP_DigestVerifyInit");
  ForEachBlock(stream, [&](const char* data, std::size_t size) {
    Check(EVP_DigestVerifyUpdate(ctx.get(), data, size), "EVP_DigestVerifyUpdate");
  });
  const int result = EVP_DigestVerifyFinal(
      ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size());
  // A mismatch and an error both return false, so their queue entries are dropped.
  ERR_clear_error();
  return result == 1;
}

std::string LastOpenSslErrorCode() {
  char code[16];
  // Peeking leaves the entry queued, so the caller clears it; an empty queue gives "$00000000".
  std::snprintf(code, sizeof code, "$%08lX", ERR_peek_last_error() & 0xFFFFFFFFUL);
  return code;
}

}  // namespace velnor
