#pragma once

// Routines of the enveloped XML signature shared by the signing back-ends: the
// Signature template, the Reference URI and the signed-document test.

#include <optional>
#include <string>
#include <string_view>

#include "transport/security/ssl_enums.h"

namespace velnor {

// The Signature element with empty values, on one line, for the Reference
// `uri` (without "#"; empty gives an empty URI attribute). `idSignature` goes
// into the start tag after the namespace as given.
std::string BuildSignatureTemplate(std::string_view uri, bool withCertificate,
                                   std::string_view idSignature, TSSLDgst digest);

// The digest an XMLDSig signature-method or digest-method identifier names
// (RSA-SHA1 and SHA-1, RSA-SHA256 and SHA-256, RSA-SHA512 and SHA-512); none
// for any other.
std::optional<TSSLDgst> DigestOfAlgorithm(std::string_view uri);

// The value of the first `idAttr` (default "Id") attribute after the first
// "<" + `element`, between double quotes; empty when there is none.
std::string ExtractReferenceUri(std::string_view xml, std::string_view element,
                                std::string_view idAttr);

// True when the text holds a signature element (case ignored).
bool IsXmlSigned(std::string_view xml);

}  // namespace velnor
