/*
 * Signs a Signature element in place inside a libxml2 tree, reading the algorithms from the
 * element itself and getting digests and RSA values from the caller's callbacks.
 * SignSignatureElement first checks the structure and computes a digest for each Reference, and
 * only then writes the DigestValues, the SignatureValue and last the certificates. That order
 * matters because the signature covers SignedInfo, which contains the digests. The lookup helpers
 * accept a null node, so a missing required element ends in a refusal with its reason.
 */
#include "transport/security/signature_element_signing.h"

#include <optional>
#include <utility>

#include "nfe/model/signature.h"
#include "transport/security/libxml2_document.h"
#include "transport/security/signature_template.h"

namespace velnor::xmlsign {

namespace {

// Matches by namespace URI and not by prefix, so prefixed and unprefixed elements are both found.
// The null tests come first because a string_view cannot be built from a null pointer.
bool IsDsig(const xmlNode* node, std::string_view name) {
  return node != nullptr && node->type == XML_ELEMENT_NODE && node->ns != nullptr && node->ns->href != nullptr &&
         std::string_view(reinterpret_cast<const char*>(node->name)) == name &&
         std::string_view(reinterpret_cast<const char*>(node->ns->href)) == kXmlDsigNamespace;
}

// The first child element of the XMLDSig namespace with that name.
xmlNode* DsigChild(xmlNode* parent, std::string_view name) {
  // A null parent yields null, which lets calls be nested, as in the search for a Transform inside
  // Transforms.
  for (xmlNode* node = parent != nullptr ? parent->children : nullptr; node != nullptr; node = node->next)
    if (IsDsig(node, name)) return node;
  return nullptr;
}

std::string Attribute(xmlNode* node, const char* name) {
  // xmlGetNoNsProp returns a copy that must be freed here. A null node, a missing attribute and an
  // empty one all come out as an empty string, so callers cannot tell them apart.
  xmlChar* value = node != nullptr ? xmlGetNoNsProp(node, reinterpret_cast<const xmlChar*>(name)) : nullptr;
  std::string text = value != nullptr ? reinterpret_cast<const char*>(value) : "";
  xmlFree(value);
  return text;
}

// The element whose attribute `idAttr` holds `id`, depth-first.
xmlNode* ElementWithId(xmlNode* from, const std::string& idAttr, const std::string& id) {
  for (xmlNode* node = from; node != nullptr; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    if (Attribute(node, idAttr.c_str()) == id) return node;
    // Children are searched before the next sibling, so when several elements share the id the
    // first in document order is returned.
    if (xmlNode* found = ElementWithId(node->children, idAttr, id)) return found;
  }
  return nullptr;
}

bool Contains(const xmlNode* ancestor, const xmlNode* node) {
  // The walk starts at the node itself, so an element counts as containing itself.
  for (; node != nullptr; node = node->parent)
    if (node == ancestor) return true;
  return false;
}

// The canonical bytes a reference digests: the element (the whole document
// when null) without the signature when the signature lies inside it.
std::string ReferencedBytes(xmlDoc* doc, xmlNode* target, xmlNode* signature) {
  if (target != nullptr && !Contains(target, signature)) return Canonicalize(doc, target);
  // Both neighbours must be saved before xmlUnlinkNode, which clears these links in the node.
  xmlNode* parent = signature->parent;
  xmlNode* next = signature->next;
  xmlUnlinkNode(signature);
  // The destructor runs after the returned string is built, and also when Canonicalize throws, so
  // the signature returns to its place either way. With no next sibling it was the last child, and
  // appending it restores the order.
  struct PutBack {
    xmlNode *signature, *parent, *next;
    ~PutBack() {
      if (next != nullptr)
        xmlAddPrevSibling(next, signature);
      else
        xmlAddChild(parent, signature);
    }
  } putBack{signature, parent, next};
  return Canonicalize(doc, target);
}

std::optional<TSSLDgst> MethodDigest(xmlNode* method) { return DigestOfAlgorithm(Attribute(method, "Algorithm")); }

void SetText(xmlNode* node, const std::string& text) {
  // The old content is cleared first because xmlNodeAddContent appends. That call takes the text
  // raw, whereas xmlNodeSetContent would interpret entity references in it.
  xmlNodeSetContent(node, nullptr);
  xmlNodeAddContent(node, reinterpret_cast<const xmlChar*>(text.c_str()));
}

// Replaces the certificates of the KeyInfo's X509Data.
void WriteCertificates(xmlNode* signature, const std::vector<std::string>& certificates) {
  xmlNode* keyInfo = DsigChild(signature, "KeyInfo");
  if (keyInfo == nullptr) keyInfo = xmlNewChild(signature, signature->ns, BAD_CAST "KeyInfo", nullptr);
  xmlNode* data = DsigChild(keyInfo, "X509Data");
  if (data == nullptr) data = xmlNewChild(keyInfo, signature->ns, BAD_CAST "X509Data", nullptr);
  // Unlinking advances data->children, which is what ends the loop. An unlinked node no longer
  // belongs to the tree, so it has to be freed here.
  while (data->children != nullptr) {
    xmlNode* child = data->children;
    xmlUnlinkNode(child);
    xmlFreeNode(child);
  }
  for (const std::string& certificate : certificates)
    xmlNewTextChild(data, signature->ns, BAD_CAST "X509Certificate", BAD_CAST certificate.c_str());
}

}  // namespace

bool SignSignatureElement(xmlDoc* doc, xmlNode* signature, const std::string& idAttr, const SignatureKey& key,
                          std::string& error) {
  const std::string attribute = idAttr.empty() ? "Id" : idAttr;
  xmlNode* signedInfo = DsigChild(signature, "SignedInfo");
  xmlNode* signatureValue = DsigChild(signature, "SignatureValue");
  if (signedInfo == nullptr || signatureValue == nullptr) {
    error = "Signature sem SignedInfo ou SignatureValue";
    return false;
  }
  if (Attribute(DsigChild(signedInfo, "CanonicalizationMethod"), "Algorithm") != kC14NAlgorithm) {
    error = "CanonicalizationMethod não suportado";
    return false;
  }
  const std::optional<TSSLDgst> signatureDigest = MethodDigest(DsigChild(signedInfo, "SignatureMethod"));
  if (!signatureDigest) {
    error = "SignatureMethod não suportado";
    return false;
  }

  // Values wait here beside their target nodes until every Reference has passed, so a refusal on a
  // later one leaves no digest written.
  std::vector<std::pair<xmlNode*, std::string>> digests;
  for (xmlNode* reference = signedInfo->children; reference != nullptr; reference = reference->next) {
    if (!IsDsig(reference, "Reference")) continue;
    for (xmlNode* transform = DsigChild(DsigChild(reference, "Transforms"), "Transform"); transform != nullptr;
         transform = transform->next) {
      if (!IsDsig(transform, "Transform")) continue;
      const std::string algorithm = Attribute(transform, "Algorithm");
      if (algorithm != kEnvelopedSignatureAlgorithm && algorithm != kC14NAlgorithm) {
        error = "Transform não suportado: " + algorithm;
        return false;
      }
    }
    const std::optional<TSSLDgst> digest = MethodDigest(DsigChild(reference, "DigestMethod"));
    xmlNode* digestValue = DsigChild(reference, "DigestValue");
    const std::string uri = Attribute(reference, "URI");
    // Only same-document references pass: an empty or absent URI means the whole document, and
    // "#NFe35" means the element whose id is "NFe35". Anything not starting with "#" is refused.
    if (!digest || digestValue == nullptr || (!uri.empty() && uri.front() != '#')) {
      error = "Reference não suportada: " + uri;
      return false;
    }
    xmlNode* target = nullptr;
    if (!uri.empty()) {
      target = ElementWithId(xmlDocGetRootElement(doc), attribute, uri.substr(1));
      if (target == nullptr) {
        error = "Elemento não encontrado: " + uri;
        return false;
      }
    }
    digests.emplace_back(digestValue, key.digest(ReferencedBytes(doc, target, signature), *digest));
  }
  if (digests.empty()) {
    error = "Signature sem Reference";
    return false;
  }

  // From here on the tree changes. The digests must be in place before SignedInfo is
  // canonicalized, or the signature would cover the old values.
  for (const auto& [node, value] : digests) SetText(node, value);
  SetText(signatureValue, key.sign(Canonicalize(doc, signedInfo), *signatureDigest));
  // KeyInfo lies outside SignedInfo, so replacing certificates after signing does not alter the
  // bytes just signed.
  if (!key.certificates.empty()) WriteCertificates(signature, key.certificates);
  return true;
}

}  // namespace velnor::xmlsign
