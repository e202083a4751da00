/*
 * Signs one element of an XML text by building an empty Signature template in the parsed tree and
 * letting xmlsec fill it in place. SignXml first makes sure the libraries are initialised, then
 * registers the element's Id, adds the template, loads key and certificate, signs, and writes the
 * tree out again. The parsed document frees itself on every exit, but the xmlsec context has to be
 * destroyed by hand.
 */
#include "tests/fake_authority/xml_signer.h"

#include <memory>
#include <mutex>
#include <stdexcept>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <xmlsec/crypto.h>
#include <xmlsec/templates.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

#include "tests/support/test_pki.h"

namespace velnor::test {
namespace {

// Safe to call before each signature. If the setup throws, the flag stays unset and the next call
// tries again.
void InitialiseOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    if (xmlSecInit() < 0 || xmlSecCryptoAppInit(nullptr) < 0 || xmlSecCryptoInit() < 0)
      throw std::runtime_error("xmlsec não iniciou");
  });
}

// Walks depth first in document order, through the node's later siblings as well as its children.
// Only the local name is compared, so the namespace plays no part.
xmlNode* FindElement(xmlNode* node, const char* name) {
  for (; node; node = node->next) {
    if (node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, BAD_CAST name)) return node;
    if (xmlNode* found = FindElement(node->children, name)) return found;
  }
  return nullptr;
}

struct DocDeleter {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

}  // namespace

std::string SignXml(const std::string& xml, const std::string& infName, const std::filesystem::path& key,
                    const std::filesystem::path& certificate) {
  InitialiseOnce();
  std::unique_ptr<xmlDoc, DocDeleter> doc(
      xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "signed.xml", nullptr, XML_PARSE_NONET));
  if (!doc) throw std::runtime_error("XML a assinar mal formado");
  xmlNode* root = xmlDocGetRootElement(doc.get());
  xmlNode* inf = FindElement(root, infName.c_str());
  if (!inf) throw std::runtime_error("elemento a assinar ausente: " + infName);
  xmlAttr* idAttribute = xmlHasProp(inf, BAD_CAST "Id");
  xmlChar* id = xmlGetProp(inf, BAD_CAST "Id");
  // Without a DTD, libxml2 does not know that "Id" is an identifier, and the "#..." reference
  // below could not be resolved.
  xmlAddID(nullptr, doc.get(), id, idAttribute);
  std::string uri = "#" + std::string(reinterpret_cast<char*>(id));
  xmlFree(id);

  xmlNode* signature = xmlSecTmplSignatureCreate(doc.get(), xmlSecTransformInclC14NId, xmlSecTransformRsaSha1Id, nullptr);
  // The template becomes part of the document before signing, and the document then owns it.
  xmlAddChild(root, signature);
  xmlNode* reference =
      xmlSecTmplSignatureAddReference(signature, xmlSecTransformSha1Id, nullptr, BAD_CAST uri.c_str(), nullptr);
  // The order matters: the enveloped transform takes the Signature out of the node set, and only
  // then does C14N turn the nodes into bytes.
  xmlSecTmplReferenceAddTransform(reference, xmlSecTransformEnvelopedId);
  xmlSecTmplReferenceAddTransform(reference, xmlSecTransformInclC14NId);
  xmlNode* keyInfo = xmlSecTmplSignatureEnsureKeyInfo(signature, nullptr);
  xmlNode* x509 = xmlSecTmplKeyInfoAddX509Data(keyInfo);
  // Adds an empty place that signing fills from the certificate attached to the key, which is why
  // that certificate is loaded below.
  xmlSecTmplX509DataAddCertificate(x509);

  xmlSecDSigCtxPtr context = xmlSecDSigCtxCreate(nullptr);
  context->signKey = xmlSecCryptoAppKeyLoad(key.c_str(), xmlSecKeyDataFormatPem, nullptr, nullptr, nullptr);
  // Each step needs the one before it, and the first failure skips the rest. The context owns the
  // key, so destroying it frees both.
  if (!context->signKey ||
      xmlSecCryptoAppKeyCertLoad(context->signKey, certificate.c_str(), xmlSecKeyDataFormatPem) < 0 ||
      xmlSecDSigCtxSign(context, signature) < 0) {
    xmlSecDSigCtxDestroy(context);
    throw std::runtime_error("xmlsec não assinou");
  }
  xmlSecDSigCtxDestroy(context);
  xmlBuffer* buffer = xmlBufferCreate();
  // Dumping the root instead of the document leaves out the XML declaration. Formatting is off
  // because added white space would change the signed content.
  xmlNodeDump(buffer, doc.get(), root, 0, 0);
  std::string text(reinterpret_cast<const char*>(xmlBufferContent(buffer)), static_cast<std::size_t>(xmlBufferLength(buffer)));
  xmlBufferFree(buffer);
  return text;
}

std::string SignAsCompany(const std::string& xml, const std::string& infName) {
  return SignXml(xml, infName, TestPki().company_key, TestPki().company_cert);
}

}  // namespace velnor::test
