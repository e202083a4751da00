#pragma once

// Signing of a Signature element already in a libxml2 tree, by the algorithms
// it names: same-document references with the enveloped-signature and
// Canonical XML 1.0 transforms, RSA with SHA-1, SHA-256 or SHA-512. Digests
// and signatures come from the caller (the crypto back-end, whose key may live
// on a token).

#include <libxml/tree.h>

#include <functional>
#include <string>
#include <vector>

#include "transport/security/ssl_enums.h"

namespace velnor::xmlsign {

struct SignatureKey {
  // Base64 of the digest of the bytes; of their RSA signature.
  std::function<std::string(const std::string& bytes, TSSLDgst digest)> digest;
  std::function<std::string(const std::string& bytes, TSSLDgst digest)> sign;
  // Base64 DER certificates written into the KeyInfo's X509Data, in place of
  // what it held; the KeyInfo and its X509Data are made when missing. None:
  // the KeyInfo stays as it is.
  std::vector<std::string> certificates;
};

// Fills every DigestValue and the SignatureValue of `signature`. The element
// a reference "#value" names carries `idAttr` ("Id" when empty) with that
// value. False, with the reason in `error`, when the element names anything
// else or lacks a part.
bool SignSignatureElement(xmlDoc* doc, xmlNode* signature, const std::string& idAttr, const SignatureKey& key,
                          std::string& error);

}  // namespace velnor::xmlsign
