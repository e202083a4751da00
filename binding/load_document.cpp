#include "binding/load_document.h"

namespace velnor::binding {

xml::IXMLNode OpenBoundElement(const std::string& fileName, std::string_view tag,
                               xml::NodeFactory factory, std::string_view ns) {
  auto document = xml::TXMLDocument::LoadFromFile(fileName);
  return document->GetDocBinding(tag, factory, ns);
}

}  // namespace velnor::binding
