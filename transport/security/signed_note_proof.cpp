// A signed note proven from its own bytes: the structure the signer writes,
// the digest of the canonical infNFe, the RSA signature of SignedInfo under
// the note's certificate, and the protocol's digest.

#include "transport/security/signed_note_proof.h"

#include <cctype>
#include <exception>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include <openssl/x509.h>

#include "nfe/dfe/digest.h"
#include "nfe/model/proc_nfe.h"
#include "nfe/model/signature.h"
#include "platform/xml/outside_xml.h"
#include "transport/security/byte_text.h"
#include "transport/security/evp_digest.h"
#include "transport/security/evp_sign.h"
#include "transport/security/libxml2_document.h"

namespace velnor {
namespace {

using xmlsign::AttributeOf;
using xmlsign::ContentOf;

constexpr std::string_view kNoSignedNote = "o documento não traz uma NF-e assinada (NFe com infNFe e Signature)";

// The algorithms the signer writes, by their URIs.
struct Algorithm {
  std::string_view uri;
  const char* digest;
};
constexpr Algorithm kDigestMethods[] = {{"http://www.w3.org/2000/09/xmldsig#sha1", "SHA1"},
                                        {"http://www.w3.org/2001/04/xmlenc#sha256", "SHA256"}};
constexpr Algorithm kSignatureMethods[] = {{"http://www.w3.org/2000/09/xmldsig#rsa-sha1", "SHA1"},
                                           {"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256", "SHA256"}};
constexpr std::string_view kInclusiveC14N = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
constexpr std::string_view kEnveloped = "http://www.w3.org/2000/09/xmldsig#enveloped-signature";

template <std::size_t N>
const EVP_MD* DigestOf(const Algorithm (&table)[N], std::string_view uri) {
  for (const Algorithm& algorithm : table)
    if (algorithm.uri == uri) return FetchDigest(algorithm.digest);
  return nullptr;
}

bool Named(const xmlNode* node, std::string_view ns, std::string_view name) {
  return node != nullptr && node->type == XML_ELEMENT_NODE && node->ns != nullptr &&
         ns == reinterpret_cast<const char*>(node->ns->href) && name == reinterpret_cast<const char*>(node->name);
}

// The child elements of `parent`, in order; other nodes (blanks) left out.
std::vector<xmlNode*> Elements(xmlNode* parent) {
  std::vector<xmlNode*> elements;
  for (xmlNode* child = parent->children; child != nullptr; child = child->next)
    if (child->type == XML_ELEMENT_NODE) elements.push_back(child);
  return elements;
}

// The children of `parent` when they are exactly the dsig elements `names`.
bool DsigChildren(xmlNode* parent, std::initializer_list<std::string_view> names, std::vector<xmlNode*>& out) {
  out = Elements(parent);
  if (out.size() != names.size()) return false;
  std::size_t i = 0;
  for (const std::string_view name : names)
    if (!Named(out[i++], kXmlDsigNamespace, name)) return false;
  return true;
}

// The note's NFe element: the root, or the one NFe of an nfeProc.
xmlNode* NoteElement(xmlNode* root) {
  if (Named(root, kNFeNamespace, "NFe")) return root;
  if (!Named(root, kNFeNamespace, "nfeProc")) return nullptr;
  xmlNode* nfe = nullptr;
  for (xmlNode* child : Elements(root)) {
    if (!Named(child, kNFeNamespace, "NFe")) continue;
    if (nfe != nullptr) return nullptr;
    nfe = child;
  }
  return nfe;
}

// A digest as a message shows it: its Base64 characters only, and no more than a digest holds.
std::string Shown(std::string_view text) {
  std::string shown;
  for (const char c : text)
    if (shown.size() < 64 && (std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == '='))
      shown += c;
  return shown;
}

std::string Decoded(std::string_view base64) {
  std::string bytes;
  TryDecodeBase64(base64, bytes);
  return bytes;
}

struct X509Deleter {
  void operator()(X509* certificate) const { X509_free(certificate); }
};

// Whether the signature value verifies over SignedInfo with the certificate's key.
bool SignatureVerifies(xmlDoc* doc, xmlNode* signedInfo, const EVP_MD* md, std::string_view certificate,
                       std::string_view signature) {
  const std::string der = Decoded(certificate);
  const unsigned char* at = reinterpret_cast<const unsigned char*>(der.data());
  const std::unique_ptr<X509, X509Deleter> x509(d2i_X509(nullptr, &at, static_cast<long>(der.size())));
  EVP_PKEY* key = x509 ? X509_get0_pubkey(x509.get()) : nullptr;
  if (key == nullptr || signature.empty()) return false;
  const std::string canonical = xmlsign::Canonicalize(doc, signedInfo);
  ByteViewStream stream(canonical);
  return VerifyStreamSignature(stream, md, key, signature);
}

// The text of the one child element `name` (of the NF-e) of `parent`; nullopt
// when there is none or more than one.
std::optional<std::string> OnlyChildText(xmlNode* parent, std::string_view name) {
  std::optional<std::string> text;
  for (xmlNode* child : parent ? Elements(parent) : std::vector<xmlNode*>{}) {
    if (!Named(child, kNFeNamespace, name)) continue;
    if (text) return std::nullopt;
    text = ContentOf(child);
  }
  return text;
}

// The digVal of an nfeProc's own protocol; nullopt when it holds none, or more than one.
std::optional<std::string> OwnDigVal(xmlNode* root) {
  if (!Named(root, kNFeNamespace, "nfeProc")) return std::nullopt;
  xmlNode* infProt = nullptr;
  for (xmlNode* child : Elements(root))
    if (Named(child, kNFeNamespace, "protNFe"))
      for (xmlNode* inner : Elements(child))
        if (Named(inner, kNFeNamespace, "infProt")) {
          if (infProt != nullptr) return std::nullopt;
          infProt = inner;
        }
  return OnlyChildText(infProt, "digVal");
}

// `digVal` nullopt: the digVal of the document's own protocol.
std::string Fault(std::string_view document, std::optional<std::string_view> wanted) {
  if (xml::HoldsDoctype(document)) return std::string(xml::kDoctypeRefused);
  xmlsign::EnsureLibraryReady();
  const xmlsign::Document doc = xmlsign::ParseDocument(document);
  if (!doc) return "o documento não é um XML legível";
  xmlNode* root = xmlDocGetRootElement(doc.get());
  xmlNode* nfe = NoteElement(root);
  if (nfe == nullptr) return std::string(kNoSignedNote);
  const std::optional<std::string> own = wanted ? std::nullopt : OwnDigVal(root);
  if (!wanted && !own) return "o documento não traz um protocolo da nota com o digVal";
  const std::string_view digVal = wanted ? *wanted : std::string_view(*own);

  // infNFe, the QR code's group of an NFC-e, Signature: as the signer writes them.
  std::vector<xmlNode*> parts = Elements(nfe);
  if (parts.size() == 3 && Named(parts[1], kNFeNamespace, "infNFeSupl")) parts.erase(parts.begin() + 1);
  if (parts.size() != 2 || !Named(parts[0], kNFeNamespace, "infNFe") ||
      !Named(parts[1], kXmlDsigNamespace, "Signature"))
    return std::string(kNoSignedNote);
  xmlNode* infNFe = parts[0];
  std::vector<xmlNode*> signature, signedInfo, reference, keyInfo, x509Data;
  if (!DsigChildren(parts[1], {"SignedInfo", "SignatureValue", "KeyInfo"}, signature) ||
      !DsigChildren(signature[0], {"CanonicalizationMethod", "SignatureMethod", "Reference"}, signedInfo) ||
      !DsigChildren(signedInfo[2], {"Transforms", "DigestMethod", "DigestValue"}, reference) ||
      !DsigChildren(signature[2], {"X509Data"}, keyInfo) ||
      !DsigChildren(keyInfo[0], {"X509Certificate"}, x509Data))
    return "a assinatura da nota não tem a forma de uma assinatura de NF-e";
  const std::string id = AttributeOf(infNFe, "Id");
  if (id.empty() || AttributeOf(signedInfo[2], "URI") != "#" + id)
    return "a assinatura da nota não se refere ao infNFe da nota";
  bool transformsKnown = AttributeOf(signedInfo[0], "Algorithm") == kInclusiveC14N;
  for (xmlNode* transform : Elements(reference[0])) {
    const std::string algorithm = AttributeOf(transform, "Algorithm");
    transformsKnown = transformsKnown && Named(transform, kXmlDsigNamespace, "Transform") &&
                      (algorithm == kEnveloped || algorithm == kInclusiveC14N);
  }
  const EVP_MD* digestMd = DigestOf(kDigestMethods, AttributeOf(reference[1], "Algorithm"));
  const EVP_MD* signatureMd = DigestOf(kSignatureMethods, AttributeOf(signedInfo[1], "Algorithm"));
  if (!transformsKnown || digestMd == nullptr || signatureMd == nullptr)
    return "a assinatura da nota usa transformações ou algoritmos que não são os da NF-e";

  const std::string digestValue = ContentOf(reference[2]);
  const std::string digest = Decoded(digestValue);
  if (digest.empty() || digest != DigestBytes(digestMd, xmlsign::Canonicalize(doc.get(), infNFe)))
    return "o conteúdo da nota (infNFe) foi alterado depois de assinado: não confere com o DigestValue";
  if (!SignatureVerifies(doc.get(), signature[0], signatureMd, ContentOf(x509Data[0]), Decoded(ContentOf(signature[1]))))
    return "a assinatura da nota (SignatureValue) não confere com o certificado da nota";
  if (digest != Decoded(digVal))
    return "a assinatura da nota não é a que o protocolo autorizou (DigestValue '" + Shown(digestValue) +
           "', digVal '" + Shown(digVal) + "')";
  return "";
}

}  // namespace

std::string SignedNoteFault(std::string_view document, std::string_view digVal) {
  try {
    return Fault(document, digVal);
  } catch (const std::exception& e) {
    // A canonical form or a key the library could not make proves nothing.
    return "a assinatura da nota não pôde ser verificada: " + std::string(e.what());
  }
}

std::string FiledNoteFault(std::string_view document) {
  try {
    return Fault(document, std::nullopt);
  } catch (const std::exception& e) {
    return "a assinatura da nota não pôde ser verificada: " + std::string(e.what());
  }
}

}  // namespace velnor
