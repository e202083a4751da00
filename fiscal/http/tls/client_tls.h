#pragma once

// What an HTTPS exchange is told of its TLS: the version asked for and the
// client certificate to offer.

#include <openssl/x509.h>

namespace velnor {

// TLS version the HTTP back-end asks for.
enum TSSLType { LT_all, LT_SSLv2, LT_SSLv3, LT_TLSv1, LT_TLSv1_1, LT_TLSv1_2, LT_TLSv1_3, LT_SSHv2 };

// What the HTTPS transport needs of the loaded certificate: its OpenSSL objects,
// owned by the back-end and valid until it unloads. Null when none.
struct TCertContext {
  X509* Certificate = nullptr;
  EVP_PKEY* PrivateKey = nullptr;
  STACK_OF(X509)* Chain = nullptr;  // the other certificates of the PFX
  explicit operator bool() const { return Certificate != nullptr; }
};

}  // namespace velnor
