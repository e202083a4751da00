#include "nfe/dfe/namespace_wrapper.h"

#include "fiscal/text/text_utils.h"
#include "fiscal/xml/xml_declaration.h"
#include "fiscal/xml/xml_tag_content.h"

namespace velnor {

std::string WrapElementWithNamespace(std::string_view xml, std::string_view element,
                                     std::string_view namespaceUri) {
  const std::string name(element);
  const std::string open = "<" + name + " xmlns";
  const std::string close = "</" + name + ">";

  std::string result;
  const std::string ownDeclaration = ExtractBetween(xml, open, close);
  if (!ownDeclaration.empty()) {
    result = open + ownDeclaration + close;
  } else {
    const std::string content = ExtractXmlTagContent(xml, element, false, true, true);
    if (!content.empty())
      result = "<" + name + " xmlns=\"" + std::string(namespaceUri) + "\">" + content + close;
  }
  return result.empty() ? result : GetXmlDeclaration(xml) + result;
}

}  // namespace velnor
