#pragma once

// Small helpers over libxml2 for reading requests and writing answers.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <libxml/tree.h>

namespace fake_authority {

struct XmlDocDeleter {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDoc = std::unique_ptr<xmlDoc, XmlDocDeleter>;

inline constexpr const char* kNfeNamespace = "http://www.portalfiscal.inf.br/nfe";
inline constexpr const char* kDsigNamespace = "http://www.w3.org/2000/09/xmldsig#";

// Parses without the network, entity expansion or a DTD; null when the text is
// not well-formed or carries a document type declaration.
XmlDoc ParseXml(std::string_view text);
// A document of its own holding a copy of `node`, its namespace declared on it.
XmlDoc CopyToDocument(const xmlNode* node);

std::string Name(const xmlNode* node);
std::string NamespaceOf(const xmlNode* node);
// Element children, optionally only those with `name`.
std::vector<xmlNode*> Children(const xmlNode* node, std::string_view name = "");
xmlNode* Child(const xmlNode* node, std::string_view name);
// The first element named `name` at any depth below `node` (itself included).
xmlNode* Find(const xmlNode* node, std::string_view name);
std::string Text(const xmlNode* node);
std::string ChildText(const xmlNode* node, std::string_view name);
std::string Attribute(const xmlNode* node, std::string_view name);
// The element as XML text, as it stands in its document.
std::string Serialize(xmlDoc* doc, xmlNode* node);

// Answer writing.
std::string Escape(std::string_view text);
// "<name>value</name>" with the value escaped.
std::string Tag(std::string_view name, std::string_view value);
// The tag only when the value is not empty.
std::string OptionalTag(std::string_view name, std::string_view value);

}  // namespace fake_authority
