#include "transport/security/pkcs12_reader.h"

#include <mutex>

#include <openssl/err.h>
#include <openssl/provider.h>

namespace velnor {

const char* const kLegacyProviderMissingMessage =
    "O certificado usa criptografia antiga e o provedor \"legacy\" do OpenSSL não está "
    "instalado";

namespace {

// The legacy provider beside the default one, in the default library context.
bool LegacyProviderLoaded() {
  static bool loaded = false;
  static std::once_flag once;
  std::call_once(once, [] {
    OSSL_PROVIDER_load(nullptr, "default");
    loaded = OSSL_PROVIDER_load(nullptr, "legacy") != nullptr;
    ERR_clear_error();
  });
  return loaded;
}

bool UnsupportedAlgorithm(unsigned long error) {
  const int reason = ERR_GET_REASON(error);
  return reason == ERR_R_UNSUPPORTED || reason == EVP_R_UNSUPPORTED_ALGORITHM ||
         reason == EVP_R_UNSUPPORTED_CIPHER || reason == ERR_R_FETCH_FAILED;
}

}  // namespace

Pkcs12Result ReadPkcs12(std::string_view bytes, const std::string& password,
                        LoadedCertificate& out, unsigned long* error) {
  out.Reset();
  if (error) *error = 0;
  const bool legacy = LegacyProviderLoaded();
  BioPtr bio(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
  Pkcs12Ptr p12(bio ? d2i_PKCS12_bio(bio.get(), nullptr) : nullptr);
  if (!p12) {
    ERR_clear_error();
    return Pkcs12Result::kNotPkcs12;
  }
  // An empty password is tried as "none" and as the empty text, as files differ.
  const char* pass = password.c_str();
  const bool hasMac = PKCS12_mac_present(p12.get());
  if (hasMac) {
    if (password.empty() && PKCS12_verify_mac(p12.get(), nullptr, 0))
      pass = nullptr;
    else if (!PKCS12_verify_mac(p12.get(), pass, -1)) {
      ERR_clear_error();
      return Pkcs12Result::kWrongPassword;
    }
  }
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
  STACK_OF(X509)* chain = nullptr;
  if (!PKCS12_parse(p12.get(), pass, &key, &cert, &chain)) {
    const unsigned long code = ERR_peek_last_error();
    ERR_clear_error();
    if (error) *error = code;
    if (!legacy && UnsupportedAlgorithm(code)) return Pkcs12Result::kLegacyMissing;
    return hasMac ? Pkcs12Result::kUnreadable : Pkcs12Result::kWrongPassword;
  }
  out.certificate.reset(cert);
  out.privateKey.reset(key);
  out.chain.reset(chain);
  if (!cert || !key) {
    out.Reset();
    return Pkcs12Result::kNoPrivateKey;
  }
  return Pkcs12Result::kOk;
}

}  // namespace velnor
