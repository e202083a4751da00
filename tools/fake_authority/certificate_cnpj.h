#pragma once

// The CNPJ a client certificate carries, as the fake authority reads it.

#include <string>

#include <openssl/x509.h>

namespace fake_authority {

// The CNPJ of a Brazilian certificate: the otherName 2.16.76.1.3.3 of its
// alternative names, else the digits after the last ":" of its common name;
// empty when neither gives 14 digits.
std::string CertificateCnpj(X509* certificate);

}  // namespace fake_authority
