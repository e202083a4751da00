#pragma once

// Enveloped XML signatures checked by libxmlsec1 on a libxml2 tree with a key
// the caller gives: references stay inside the document and only the
// canonicalisation, enveloped-signature, digest and RSA transforms run.

#include <libxml/tree.h>

#include <string>

#include <openssl/evp.h>

namespace velnor::xmlsign {

// Makes the attributes named `idAttr` ("Id" when empty) identifiers, so that
// a reference "#<value>" finds its element.
void RegisterIds(xmlDoc* doc, const std::string& idAttr);

enum class Verdict { kValid, kInvalid, kFailed };

// Checks the Signature element with the public key: kInvalid when a digest or
// the signature value does not match, kFailed (with `error`) when it cannot be
// processed.
Verdict VerifyElement(xmlNode* signature, EVP_PKEY* publicKey, std::string& error);

}  // namespace velnor::xmlsign
