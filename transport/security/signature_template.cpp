/*
 * Builds the text of an unsigned Signature element, maps algorithm URIs to digests, and finds an
 * identifier or a signature in XML text by plain string search, without parsing. One constant
 * table ties each digest to its two URIs and is read in both directions, by the template builder
 * and by DigestOfAlgorithm. The functions share no other state and need no order of calls.
 */
#include "transport/security/signature_template.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "nfe/dfe/kesp_exceptions.h"
#include "nfe/model/signature.h"

namespace velnor {

namespace {

struct AlgorithmPair {
  TSSLDgst digest;
  std::string_view signature;
  std::string_view digestMethod;
};

// The first row serves every other digest.
constexpr AlgorithmPair kAlgorithms[] = {
    {dgstSHA1, kRsaSha1Algorithm, kSha1DigestAlgorithm},
    {dgstSHA256, "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256", "http://www.w3.org/2001/04/xmlenc#sha256"},
    {dgstSHA512, "http://www.w3.org/2001/04/xmldsig-more#rsa-sha512", "http://www.w3.org/2001/04/xmlenc#sha512"},
};

// The reference points into the constant table, so it stays valid after the call. A digest without
// a row of its own gets the SHA-1 URIs.
const AlgorithmPair& AlgorithmsOf(TSSLDgst digest) {
  for (const AlgorithmPair& pair : kAlgorithms)
    if (pair.digest == digest) return pair;
  return kAlgorithms[0];
}

// Neither argument is escaped, so both must already be fit for markup, as the constants passed
// below are.
std::string Algorithm(std::string_view element, std::string_view uri) {
  std::string text = "<";
  text += element;
  text += " Algorithm=\"";
  text += uri;
  text += "\" />";
  return text;
}

}  // namespace

std::string BuildSignatureTemplate(std::string_view uri, bool withCertificate,
                                   std::string_view idSignature, TSSLDgst digest) {
  const AlgorithmPair& algorithms = AlgorithmsOf(digest);
  std::string text = "<Signature xmlns=\"";
  text += kXmlDsigNamespace;
  text += '"';
  // Follows the closing quote of the namespace directly, so a non-empty value must bring its own
  // leading space.
  text += idSignature;
  text += "><SignedInfo>";
  text += Algorithm("CanonicalizationMethod", kC14NAlgorithm);
  text += Algorithm("SignatureMethod", algorithms.signature);
  text += "<Reference URI=\"";
  if (!uri.empty()) {
    text += '#';
    text += uri;
  }
  text += "\"><Transforms>";
  // The enveloped transform comes before canonicalization because it works on nodes, while
  // canonicalization turns them into bytes.
  text += Algorithm("Transform", kEnvelopedSignatureAlgorithm);
  text += Algorithm("Transform", kC14NAlgorithm);
  text += "</Transforms>";
  text += Algorithm("DigestMethod", algorithms.digestMethod);
  // No blanks are put between the elements: inside SignedInfo they would become part of the
  // canonical bytes that get signed.
  text += "<DigestValue></DigestValue></Reference></SignedInfo><SignatureValue></SignatureValue><KeyInfo>";
  if (withCertificate) text += "<X509Data><X509Certificate></X509Certificate></X509Data>";
  text += "</KeyInfo></Signature>";
  return text;
}

std::optional<TSSLDgst> DigestOfAlgorithm(std::string_view uri) {
  // Unlike AlgorithmsOf there is no fallback row, so SignSignatureElement can refuse an unknown
  // URI instead of treating it as SHA-1.
  for (const AlgorithmPair& pair : kAlgorithms)
    if (uri == pair.signature || uri == pair.digestMethod) return pair.digest;
  return std::nullopt;
}

std::string ExtractReferenceUri(std::string_view xml, std::string_view element,
                                std::string_view idAttr) {
  const std::string attribute = std::string(idAttr.empty() ? "Id" : idAttr) + "=";
  size_t from = 0;
  if (!element.empty()) {
    from = xml.find("<" + std::string(element));
    // When the element is not found, the search covers the whole text from its start.
    if (from == std::string_view::npos) from = 0;
  }
  const size_t at = xml.find(attribute, from);
  if (at == std::string_view::npos) return {};
  const size_t open = xml.find('"', at + attribute.size());
  // A missing attribute gives an empty result, but an attribute found without its quotes throws.
  if (open == std::string_view::npos)
    throw EKespDFeException("Não encontrei inicio do URI: aspas inicial");
  const size_t close = xml.find('"', open + 1);
  if (close == std::string_view::npos)
    throw EKespDFeException("Não encontrei inicio do URI: aspas final");
  // For the text Id="NFe35" the quotes stand at 3 and 9, so 5 characters are taken from position
  // 4.
  return std::string(xml.substr(open + 1, close - open - 1));
}

bool IsXmlSigned(std::string_view xml) {
  // Element starts "<signature" in any case, found by their "g", far rarer in
  // a document than "<", and compared without a lower-case copy. The signature
  // closes its document, so the search runs from the end.
  // An ASCII letter and no other byte folds to a lower-case letter with 0x20.
  constexpr std::string_view kName = "signature";
  constexpr std::size_t kG = 3;  // where the "g" stands in "<signature"
  const auto same = [](char a, char b) { return static_cast<char>(a | 0x20) == b; };
  // memrchr, a GNU extension, looks for one byte value, so each case of the letter takes its own
  // pass.
  for (const char g : {'g', 'G'}) {
    for (std::size_t end = xml.size(); end > kG;) {
      // The range starts at kG, so subtracting kG from a hit cannot go below zero. Each hit
      // becomes the new end and is left out of the next search, which makes the loop finish.
      const void* found = memrchr(xml.data() + kG, g, end - kG);
      if (found == nullptr) break;
      end = static_cast<std::size_t>(static_cast<const char*>(found) - xml.data());
      const std::size_t at = end - kG;
      // The whole name must fit in the text. Otherwise a text ending in "<sig" would give a
      // shortened name, and std::equal, which compares only that length, would accept it.
      if (xml[at] != '<' || at + kName.size() >= xml.size()) continue;
      const std::string_view name = xml.substr(at + 1, kName.size());
      if (std::equal(name.begin(), name.end(), kName.begin(), same)) return true;
    }
  }
  return false;
}

}  // namespace velnor
