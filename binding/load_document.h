#pragma once

// Stored documents opened as binding objects: a file or a text parsed into a
// document of its own and its root element bound to the class asked for.

#include <string>
#include <string_view>

#include "platform/xml/xml_node.h"

namespace velnor::binding {

// Opens a document of its own on the file (an empty name gives an empty
// document) and binds its element to the class of `factory` when the element
// is `tag` in namespace `ns`; returns the element's object.
xml::IXMLNode OpenBoundElement(const std::string& fileName, std::string_view tag,
                               xml::NodeFactory factory, std::string_view ns);

// The same on the file's content `xml`, already in memory: the file is not read.
xml::IXMLNode OpenBoundElementOfText(std::string_view xml, const std::string& fileName, std::string_view tag,
                                     xml::NodeFactory factory, std::string_view ns);

// The same, returned through `Root`: another element raises EIntfCastError
// and its document is released.
template <class Root>
xml::Ref<Root> LoadBoundDocument(const std::string& fileName, std::string_view tag,
                                 std::string_view ns) {
  return xml::Cast<Root>(OpenBoundElement(fileName, tag, &xml::MakeNode<Root>, ns));
}

template <class Root>
xml::Ref<Root> LoadBoundDocumentText(std::string_view xml, const std::string& fileName, std::string_view tag,
                                     std::string_view ns) {
  return xml::Cast<Root>(OpenBoundElementOfText(xml, fileName, tag, &xml::MakeNode<Root>, ns));
}

}  // namespace velnor::binding
