#pragma once

// The fields of TDadosCertificado read from an X.509 certificate.

#include <string>

#include <openssl/x509.h>

#include "platform/tls/openssl_ptr.h"
#include "transport/security/dados_certificado.h"

namespace velnor {

// The DER integer's content bytes (sign byte included), upper-case hexadecimal.
std::string SerialText(const X509* certificate);

// Equal serial texts once leading "00" pairs are dropped from both.
bool SameSerial(std::string_view a, std::string_view b);

// The distinguished name as encoded, "C=BR, O=..., CN=...", in UTF-8.
std::string DistinguishedName(const X509_NAME* name);

// CNPJ of otherName 2.16.76.1.3.3 (its first 14 characters), else the CPF of
// 2.16.76.1.3.1 (characters 9 to 19); empty when neither is present.
std::string CnpjFromAlternativeNames(X509* certificate);

// The CNPJ as read from the extensions' formatted text: the first line naming
// 2.16.76.1.3.3, its text after "=" read as hexadecimal bytes, and the digits
// among those bytes; empty when no extension names it. No CPF fallback.
std::string CnpjFromFormattedExtensions(X509* certificate);

// The certificate's DER bytes in Base64 on one line.
std::string CertificateDerBase64(X509* certificate);

// A validity time of the certificate in local time; 0 when unreadable.
TDateTime ValidityDateTime(const ASN1_TIME* time);

// The certificate of Base64 DER text; null when the text is no certificate.
X509Ptr CertificateFromBase64(std::string_view text);

// Clears `data` and fills it; Tipo stays for the caller.
void FillCertificateData(X509* certificate, TDadosCertificado& data);

}  // namespace velnor
