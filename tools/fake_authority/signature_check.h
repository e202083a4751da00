#pragma once

// Checks the enveloped signature of a signed element (NFe, evento, inutNFe)
// with libxmlsec1 as an authority does: the pattern first (298), then the
// digest and the signature value (297).

#include <string>

#include <libxml/tree.h>

namespace fake_authority {

struct SignatureResult {
  int cStat = 0;              // 0 when the signature holds
  std::string digestValue;    // DigestValue of the reference, as written
  std::string signerCnpj;     // CNPJ of the signing certificate, empty when absent
  bool signerTrusted = false; // the signing certificate chains to the trusted root
};

// Once per process, before any check.
void InitialiseSignatureChecks(const std::string& trustedRootFile);
void ShutdownSignatureChecks();

// `signedElement` holds the element named `infName` (with its Id) followed by
// the Signature element.
SignatureResult CheckSignature(const xmlNode* signedElement, const std::string& infName);

}  // namespace fake_authority
