/*
 * Cuts an element out of an XML text, using its own namespace declaration when it has one and
 * adding the given namespace when it has not. WrappingGivesTextBack retraces that first case by
 * positions alone, so a change to how the copy is put together must be made in both functions.
 */
#include "nfe/dfe/namespace_wrapper.h"

#include "platform/text/text_utils.h"
#include "platform/xml/xml_declaration.h"
#include "platform/xml/xml_tag_content.h"

namespace velnor {

std::string WrapElementWithNamespace(std::string_view xml, std::string_view element,
                                     std::string_view namespaceUri) {
  const std::string name(element);
  // The text stops right after xmlns, so it matches whatever the declaration says, provided it is
  // the first attribute after a single space.
  const std::string open = "<" + name + " xmlns";
  const std::string close = "</" + name + ">";

  std::string result;
  const std::string ownDeclaration = ExtractBetween(xml, open, close);
  // The extracted part runs from the equals sign of the declaration to the end of the content, so
  // putting both ends back restores the element.
  if (!ownDeclaration.empty()) {
    result = open + ownDeclaration + close;
  } else {
    const std::string content = ExtractXmlTagContent(xml, element, false, true, true);
    if (!content.empty())
      result = "<" + name + " xmlns=\"" + std::string(namespaceUri) + "\">" + content + close;
  }
  return result.empty() ? result : GetXmlDeclaration(xml) + result;
}

bool WrappingGivesTextBack(std::string_view xml, std::string_view element) {
  const std::string open = "<" + std::string(element) + " xmlns";
  const std::size_t start = xml.find(open);
  if (start == std::string_view::npos) return false;
  const std::size_t content = start + open.size();
  const std::size_t end = FindEndTag(xml, element, content);
  // Empty content leaves the own declaration aside.
  if (end == std::string_view::npos || end == content || end + element.size() + 3 != xml.size()) return false;
  // The declaration, found as GetXmlDeclaration finds it, must be all that comes before.
  const std::size_t declaration = xml.find("<?");
  const std::size_t declarationEnd =
      declaration == std::string_view::npos ? std::string_view::npos : xml.find("?>", declaration + 2);
  // The element must start at 0 or exactly where the declaration ends: even a line break between
  // them gives false.
  if (declarationEnd == std::string_view::npos) return start == 0;
  return declaration == 0 && declarationEnd + 2 == start;
}

}  // namespace velnor
