#pragma once

// Name and namespace rules of the binding layer over libxml2's tree.

#include <libxml/tree.h>

#include <string>
#include <string_view>

namespace velnor::xml::dom {

inline std::string_view View(const xmlChar* text) {
  return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

// The namespace URI of an element or attribute; empty when it has none.
inline std::string_view NamespaceOf(const xmlNs* ns) { return ns ? View(ns->href) : std::string_view(); }

// True when `name` is the local name, or prefix + ":" + local name.
bool NameMatches(const xmlChar* local, const xmlNs* ns, std::string_view name);

// Namespace URIs compare without regard to case: the rule of the binding of
// stored documents (answers are read with the namespace as written).
bool SameNamespace(std::string_view a, std::string_view b);

std::string QualifiedName(const xmlChar* local, const xmlNs* ns);

// A step of a path of elements: "{uri}name" names the element `name` of the
// namespace `uri`; a plain name, the element of its parent's namespace.
struct PathStep {
  std::string_view name;
  std::string_view uri;      // only for a step of its own namespace
  bool ownNamespace = false;
};
PathStep StepOf(std::string_view step);

// Whitespace-only text between elements goes; a leaf's text stays as stored.
void DropWhitespaceBetweenElements(xmlNode* element);

// The value of an attribute (the text of its children).
std::string AttributeValue(const xmlAttr* attribute);

}  // namespace velnor::xml::dom
