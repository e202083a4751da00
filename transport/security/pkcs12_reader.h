#pragma once

// Reading PKCS #12 (PFX) bytes: the certificate that has the private key, the key
// and the other certificates. Old files (RC2, 3DES) need OpenSSL's legacy
// provider, loaded once on first use.

#include <string>
#include <string_view>

#include "platform/tls/openssl_ptr.h"

namespace velnor {

enum class Pkcs12Result {
  kOk,
  kNotPkcs12,        // the bytes are no PFX
  kWrongPassword,    // the integrity check fails with this password
  kLegacyMissing,    // an old algorithm and no legacy provider
  kNoPrivateKey,     // no certificate matches a private key
  kUnreadable,       // anything else
};

// Loads OpenSSL's default and legacy providers, once per process. Loading the
// legacy one loads a library, which waits for any other thread loading one:
// a run that opens files on other threads loads them first.
void LoadPkcs12Providers();

// Opens the bytes with the password; an empty password also tries "no password".
// `error` receives OpenSSL's error code of a failure, when given.
Pkcs12Result ReadPkcs12(std::string_view bytes, const std::string& password,
                        LoadedCertificate& out, unsigned long* error = nullptr);

// "Provedor legado do OpenSSL ..." for files that need it when it is missing.
extern const char* const kLegacyProviderMissingMessage;

}  // namespace velnor
