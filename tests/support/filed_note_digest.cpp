/*
 * Parses the document, takes the text of two nodes by XPath and compares them as strings. Text
 * gives a marker for a value it cannot find, and that marker also appears in the returned message.
 */
#include "tests/support/filed_note_digest.h"

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <memory>

namespace velnor::test {
namespace {

std::string Text(xmlXPathContext* context, const char* path) {
  std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> found(
      xmlXPathEvalExpression(BAD_CAST path, context), xmlXPathFreeObject);
  // No match and several matches count alike as absent, so a repeated element cannot pass on its
  // first value.
  if (!found || found->nodesetval == nullptr || found->nodesetval->nodeNr != 1) return "(ausente)";
  std::unique_ptr<xmlChar, decltype(xmlFree)> text(xmlNodeGetContent(found->nodesetval->nodeTab[0]), xmlFree);
  return text ? reinterpret_cast<const char*>(text.get()) : "";
}

}  // namespace

std::string FiledDigestMismatch(std::string_view nfeProc) {
  std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
      xmlReadMemory(nfeProc.data(), static_cast<int>(nfeProc.size()), nullptr, nullptr, XML_PARSE_NONET),
      xmlFreeDoc);
  if (!doc) return "não é XML";
  std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> context(xmlXPathNewContext(doc.get()),
                                                                           xmlXPathFreeContext);
  // XPath 1.0 ignores a document's default namespace, so the paths need prefixes even where the
  // elements have none.
  xmlXPathRegisterNs(context.get(), BAD_CAST "n", BAD_CAST "http://www.portalfiscal.inf.br/nfe");
  xmlXPathRegisterNs(context.get(), BAD_CAST "ds", BAD_CAST "http://www.w3.org/2000/09/xmldsig#");
  const std::string digest =
      Text(context.get(), "/n:nfeProc/n:NFe/ds:Signature/ds:SignedInfo/ds:Reference/ds:DigestValue");
  const std::string digVal = Text(context.get(), "/n:nfeProc/n:protNFe/n:infProt/n:digVal");
  // Two absent values would compare equal, hence the second test.
  if (digest == digVal && digest != "(ausente)") return "";
  return "DigestValue " + digest + ", digVal " + digVal;
}

}  // namespace velnor::test
