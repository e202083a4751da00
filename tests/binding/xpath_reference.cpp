/*
 * Answers XPath questions about a file with libxml2 alone, so tests can compare the bindings with
 * a second reading. The constructor parses the file and registers the prefixes on one context,
 * which both queries then share. Each query wraps the expression in an XPath function, evaluates
 * it and frees the result object, throwing if the evaluation fails.
 */
#include "tests/binding/xpath_reference.h"

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <stdexcept>

namespace velnor::test {

struct XPathReference::State {
  xmlDoc* doc = nullptr;
  xmlXPathContext* context = nullptr;
};

XPathReference::XPathReference(const std::filesystem::path& file) : state_(std::make_unique<State>()) {
  state_->doc = xmlReadFile(file.c_str(), nullptr, XML_PARSE_NONET);
  if (state_->doc == nullptr) throw std::runtime_error("cannot parse " + file.string());
  state_->context = xmlXPathNewContext(state_->doc);
  xmlXPathRegisterNs(state_->context, BAD_CAST "n", BAD_CAST "http://www.portalfiscal.inf.br/nfe");
  xmlXPathRegisterNs(state_->context, BAD_CAST "ds", BAD_CAST "http://www.w3.org/2000/09/xmldsig#");
}

// The context refers to the document, so it is freed first.
XPathReference::~XPathReference() {
  xmlXPathFreeContext(state_->context);
  xmlFreeDoc(state_->doc);
}

// string() takes the first matching node in document order and gives "" when there is none, so a
// missing element and an empty one look alike here; Count tells them apart.
std::string XPathReference::String(const std::string& xpath) const {
  xmlXPathObject* result = xmlXPathEvalExpression(BAD_CAST("string(" + xpath + ")").c_str(), state_->context);
  if (result == nullptr) throw std::runtime_error("bad XPath " + xpath);
  std::string text = result->stringval ? reinterpret_cast<const char*>(result->stringval) : "";
  xmlXPathFreeObject(result);
  return text;
}

// count() accepts only a node-set, so an expression that yields a number or a string throws.
int XPathReference::Count(const std::string& xpath) const {
  xmlXPathObject* result = xmlXPathEvalExpression(BAD_CAST("count(" + xpath + ")").c_str(), state_->context);
  if (result == nullptr) throw std::runtime_error("bad XPath " + xpath);
  int count = static_cast<int>(result->floatval);
  xmlXPathFreeObject(result);
  return count;
}

}  // namespace velnor::test
