/*
 * Wraps libxml2 for reading requests and builds answer text by hand. The lookups accept null and
 * return null or an empty result, so calls can be chained without a check at each step. They
 * compare local names only; a caller that cares about the namespace checks it with NamespaceOf.
 * Returned nodes belong to their document and end with it, while strings are copies.
 */
#include "tools/fake_authority/xml_tools.h"

#include <cstring>

#include <libxml/parser.h>
#include <libxml/xmlsave.h>

namespace fake_authority {

XmlDoc ParseXml(std::string_view text) {
  // The last two options keep libxml2 from printing about malformed requests; the null document is
  // the only sign of one.
  XmlDoc doc(xmlReadMemory(text.data(), static_cast<int>(text.size()), "request.xml", nullptr,
                           XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  // A document type declaration parses well but leaves a subset on the document, so it is refused
  // here, and entity declarations with it.
  if (doc && (doc->intSubset || doc->extSubset || !xmlDocGetRootElement(doc.get()))) doc.reset();
  return doc;
}

XmlDoc CopyToDocument(const xmlNode* node) {
  // An element whose namespace an ancestor declares gets the declaration
  // itself first, so that the copy keeps the prefix (a signed element's
  // canonical form depends on it).
  auto* element = const_cast<xmlNode*>(node);
  if (element->ns) {
    bool declared = false;
    for (xmlNs* ns = element->nsDef; ns; ns = ns->next)
      declared = declared || xmlStrEqual(ns->prefix, element->ns->prefix);
    // Written to the source element despite the const parameter, so the source tree changes too.
    // Only the prefix of the element itself is looked at.
    if (!declared) xmlNewNs(element, element->ns->href, element->ns->prefix);
  }
  XmlDoc doc(xmlNewDoc(BAD_CAST "1.0"));
  // The 1 asks for a deep copy, attributes and descendants included; the new document owns it.
  xmlDocSetRootElement(doc.get(), xmlDocCopyNode(element, doc.get(), 1));
  return doc;
}

std::string Name(const xmlNode* node) {
  return node && node->name ? reinterpret_cast<const char*>(node->name) : "";
}

std::string NamespaceOf(const xmlNode* node) {
  return node && node->ns && node->ns->href ? reinterpret_cast<const char*>(node->ns->href) : "";
}

// Text and comments between elements are skipped, so indentation never counts as a child. An empty
// name matches every element.
std::vector<xmlNode*> Children(const xmlNode* node, std::string_view name) {
  std::vector<xmlNode*> found;
  if (!node) return found;
  for (xmlNode* child = node->children; child; child = child->next)
    if (child->type == XML_ELEMENT_NODE && (name.empty() || Name(child) == name)) found.push_back(child);
  return found;
}

xmlNode* Child(const xmlNode* node, std::string_view name) {
  if (!node) return nullptr;
  for (xmlNode* child = node->children; child; child = child->next)
    if (child->type == XML_ELEMENT_NODE && Name(child) == name) return child;
  return nullptr;
}

// Goes depth first, so a deep match under an earlier child wins over a shallow one under a later
// sibling.
xmlNode* Find(const xmlNode* node, std::string_view name) {
  if (!node) return nullptr;
  if (node->type == XML_ELEMENT_NODE && Name(node) == name) return const_cast<xmlNode*>(node);
  for (xmlNode* child = node->children; child; child = child->next)
    if (xmlNode* found = Find(child, name)) return found;
  return nullptr;
}

// Joins the text of all descendants: "1" followed by a child holding "2" gives "12". libxml2
// allocates the content, hence the xmlFree.
std::string Text(const xmlNode* node) {
  if (!node) return "";
  xmlChar* content = xmlNodeGetContent(node);
  std::string text = content ? reinterpret_cast<const char*>(content) : "";
  xmlFree(content);
  return text;
}

// A missing child and an empty one both give an empty string.
std::string ChildText(const xmlNode* node, std::string_view name) { return Text(Child(node, name)); }

std::string Attribute(const xmlNode* node, std::string_view name) {
  if (!node) return "";
  // A string_view need not end in NUL, which xmlGetProp relies on.
  std::string key(name);
  xmlChar* value = xmlGetProp(node, BAD_CAST key.c_str());
  std::string text = value ? reinterpret_cast<const char*>(value) : "";
  xmlFree(value);
  return text;
}

std::string Serialize(xmlDoc* doc, xmlNode* node) {
  xmlBuffer* buffer = xmlBufferCreate();
  // The zeros turn off indentation, so no whitespace is added to the content.
  xmlNodeDump(buffer, doc, node, 0, 0);
  std::string text(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                   static_cast<std::size_t>(xmlBufferLength(buffer)));
  xmlBufferFree(buffer);
  return text;
}

std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Each character is looked at once, so the ampersand of a replacement is not escaped again.
  // Single quotes stay as they are: an attribute value needs double quotes around it.
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// The name is written unescaped and must be a valid XML name.
std::string Tag(std::string_view name, std::string_view value) {
  std::string out = "<";
  out += name;
  out += ">";
  out += Escape(value);
  out += "</";
  out += name;
  out += ">";
  return out;
}

std::string OptionalTag(std::string_view name, std::string_view value) {
  return value.empty() ? std::string() : Tag(name, value);
}

}  // namespace fake_authority
