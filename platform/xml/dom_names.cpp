/*
 * Compares and composes element names and namespaces over libxml2 nodes, splits path steps, and
 * reads or tidies node text. The comparisons and StepOf work on views of strings that others own,
 * so they copy nothing. Only the whitespace removal changes the tree, and it frees the nodes it
 * takes out.
 */
#include "platform/xml/dom_names.h"

#include <strings.h>

namespace velnor::xml::dom {

bool NameMatches(const xmlChar* local, const xmlNs* ns, std::string_view name) {
  std::string_view localName = View(local);
  if (name == localName) return true;
  if (ns == nullptr || ns->prefix == nullptr) return false;
  std::string_view prefix = View(ns->prefix);
  // The size test comes first: it keeps name[prefix.size()] in range and leaves exactly one
  // character between prefix and local name, as in "a:b", 1 + 1 + 1.
  return name.size() == prefix.size() + 1 + localName.size() && name.starts_with(prefix) &&
         name[prefix.size()] == ':' && name.ends_with(localName);
}

bool SameNamespace(std::string_view a, std::string_view b) {
  // The view of a missing namespace holds no pointer at all; views of the same
  // bytes (an element's and its parent's) are the same without a comparison.
  return a.size() == b.size() &&
         (a.empty() || a.data() == b.data() || strncasecmp(a.data(), b.data(), a.size()) == 0);
}

std::string QualifiedName(const xmlChar* local, const xmlNs* ns) {
  std::string name;
  if (ns != nullptr && ns->prefix != nullptr) {
    name = View(ns->prefix);
    name += ':';
  }
  name += View(local);
  return name;
}

PathStep StepOf(std::string_view step) {
  // "{u}n" closes at 2, so the name starts at 3 and the uri is the 1 character from 1. A "{"
  // without its "}" leaves the whole step a plain name.
  const std::size_t close = step.starts_with('{') ? step.find('}') : std::string_view::npos;
  if (close == std::string_view::npos) return {step, {}, false};
  return {step.substr(close + 1), step.substr(1, close - 1), true};
}

namespace {

bool IsWhitespaceText(const xmlNode* node) {
  if (node->type != XML_TEXT_NODE) return false;
  for (const xmlChar* c = node->content; c != nullptr && *c != 0; ++c)
    if (*c != ' ' && *c != '\t' && *c != '\r' && *c != '\n') return false;
  return true;
}

}  // namespace

void DropWhitespaceBetweenElements(xmlNode* element) {
  // One child that is neither text nor CDATA, even a comment, makes the blank text nodes beside it
  // removable.
  bool hasOtherNodes = false;
  for (xmlNode* child = element->children; child != nullptr; child = child->next)
    if (child->type != XML_TEXT_NODE && child->type != XML_CDATA_SECTION_NODE) hasOtherNodes = true;
  for (xmlNode* child = element->children; child != nullptr;) {
    // Taken first, since the child may be freed below.
    xmlNode* next = child->next;
    if (hasOtherNodes && IsWhitespaceText(child)) {
      xmlUnlinkNode(child);
      xmlFreeNode(child);
    } else if (child->type == XML_ELEMENT_NODE) {
      DropWhitespaceBetweenElements(child);
    }
    child = next;
  }
}

std::string AttributeValue(const xmlAttr* attribute) {
  std::string value;
  for (const xmlNode* child = attribute->children; child != nullptr; child = child->next)
    if (child->content != nullptr) value += View(child->content);
  return value;
}

}  // namespace velnor::xml::dom
