#pragma once

// The XMLDSig Signature element of a signed document: the values it carries
// and the writer that puts the element back together from them.

#include <string>
#include <string_view>

#include "fiscal/xml/gerador.h"

namespace velnor {

inline constexpr std::string_view kXmlDsigNamespace = "http://www.w3.org/2000/09/xmldsig#";
inline constexpr std::string_view kC14NAlgorithm = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
inline constexpr std::string_view kEnvelopedSignatureAlgorithm =
    "http://www.w3.org/2000/09/xmldsig#enveloped-signature";
inline constexpr std::string_view kRsaSha1Algorithm = "http://www.w3.org/2000/09/xmldsig#rsa-sha1";
inline constexpr std::string_view kSha1DigestAlgorithm = "http://www.w3.org/2000/09/xmldsig#sha1";

class TSignature {
 public:
  // Empties the four values and puts the algorithms back to RSA-SHA1 and SHA-1.
  void Clear();
  void Assign(const TSignature& source);
  // The values; the writer is not compared.
  bool operator==(const TSignature& other) const;

  // Writes the element into Gerador.ArquivoFormatoXML, starting from an empty
  // writer that keeps its options. True when no field raised an alert.
  bool GerarXML();

  TGerador Gerador;
  // Reference URI, "#" included.
  std::string URI;
  // Base64 texts.
  std::string DigestValue;
  std::string SignatureValue;
  std::string X509Certificate;
  // Algorithms of the signed document, written as they are.
  std::string SignatureMethod{kRsaSha1Algorithm};
  std::string DigestMethod{kSha1DigestAlgorithm};
};

}  // namespace velnor
