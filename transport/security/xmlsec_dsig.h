#pragma once

// Enveloped XML signatures made and checked by libxmlsec1 on a libxml2 tree:
// the template's own algorithms are applied, references stay inside the
// document and only the canonicalisation, enveloped-signature, digest and RSA
// transforms are allowed.

#include <libxml/tree.h>

#include <string>
#include <vector>

#include <openssl/evp.h>
#include <openssl/x509.h>

namespace velnor::xmlsign {

// Makes the attributes named `idAttr` ("Id" when empty) identifiers, so that
// a reference "#<value>" finds its element.
void RegisterIds(xmlDoc* doc, const std::string& idAttr);

// Fills the Signature element (digest, signature value) with the private key;
// each certificate is written into an X509Data of its KeyInfo, which gets one
// when it has none. False with `error` set when the library fails.
bool SignElement(xmlNode* signature, EVP_PKEY* privateKey, const std::vector<X509*>& certificates,
                 std::string& error);

enum class Verdict { kValid, kInvalid, kFailed };

// Checks the Signature element with the public key: kInvalid when a digest or
// the signature value does not match, kFailed (with `error`) when it cannot be
// processed.
Verdict VerifyElement(xmlNode* signature, EVP_PKEY* publicKey, std::string& error);

}  // namespace velnor::xmlsign
