#include "binding/load_document.h"

namespace velnor::binding {

xml::IXMLNode OpenBoundElement(const std::string& fileName, std::string_view tag,
                               xml::NodeFactory factory, std::string_view ns) {
  auto document = xml::TXMLDocument::LoadFromFile(fileName);
  return document->GetDocBinding(tag, factory, ns);
}

xml::IXMLNode OpenBoundElementOfText(std::string_view xml, const std::string& fileName, std::string_view tag,
                                     xml::NodeFactory factory, std::string_view ns) {
  auto document = xml::TXMLDocument::LoadFromXML(xml, fileName);
  return document->GetDocBinding(tag, factory, ns);
}

}  // namespace velnor::binding
