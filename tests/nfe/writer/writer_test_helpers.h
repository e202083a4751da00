#pragma once

// Running the writer on a note and looking into the text it wrote.

#include <string>
#include <string_view>

#include "nfe/writer/nfe_w.h"
#include "tests/nfe/writer/note_schema_helpers.h"

namespace velnor::test {

// The XML of one run of a writer with default options.
inline std::string WriteXml(TNFe& nfe) {
  TNFeW writer(nfe);
  writer.GerarXml();
  return writer.Gerador.ArquivoFormatoXML;
}

// The content of the first element `tag` (attributes allowed); empty when the
// element is missing or empty.
inline std::string Inner(std::string_view xml, std::string_view tag) {
  const std::string element = ElementText(xml, tag);
  const std::size_t start = element.find('>');
  if (element.empty() || element[start - 1] == '/') return {};
  return element.substr(start + 1, element.size() - start - 1 - tag.size() - 3);
}

inline bool Contains(std::string_view xml, std::string_view text) {
  return xml.find(text) != std::string_view::npos;
}

}  // namespace velnor::test
