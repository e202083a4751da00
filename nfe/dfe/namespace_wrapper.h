#pragma once

// Cuts one element out of an XML text as a document of its own, namespace
// declared, for schema validation and signature checks.

#include <string>
#include <string_view>

namespace velnor {

// The first element `element` with the input's XML declaration in front. An
// element that declares its own namespace is taken as it is; otherwise its
// content (found in any letter case, or with a namespace prefix) is wrapped in
// the element with xmlns = `namespaceUri`. Empty when there is no such element
// or its content is empty.
std::string WrapElementWithNamespace(std::string_view xml, std::string_view element,
                                     std::string_view namespaceUri);

// Whether WrapElementWithNamespace(xml, element, ...) gives `xml` back as it
// stands, not empty (its declaration, then the element declaring its own
// namespace, its first end tag closing the text), found without the copy.
bool WrappingGivesTextBack(std::string_view xml, std::string_view element);

}  // namespace velnor
