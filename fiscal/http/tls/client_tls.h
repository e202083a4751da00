#pragma once

// What an HTTPS exchange is told of its TLS: the version asked for and the
// client certificate to offer.

#include <openssl/x509.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "fiscal/codes/code_table.h"

namespace velnor {

// TLS version the HTTP back-end asks for, the rows of ssl_types.def.
#define VELNOR_CODE_ROWS "fiscal/http/tls/ssl_types.def"
#include "fiscal/codes/code_enums.inc"
#include "fiscal/codes/code_tables.inc"

// What the HTTPS transport needs of the loaded certificate: its OpenSSL objects,
// owned by the back-end and valid until it unloads. Null when none.
struct TCertContext {
  X509* Certificate = nullptr;
  EVP_PKEY* PrivateKey = nullptr;
  STACK_OF(X509)* Chain = nullptr;  // the other certificates of the PFX
  explicit operator bool() const { return Certificate != nullptr; }
};

}  // namespace velnor
