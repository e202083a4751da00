#pragma once

// Running the writer on a note and looking into the text it wrote.

#include <string>
#include <string_view>

#include "nfe/writer/nfe_writer.h"
#include "tests/nfe/writer/nfe_writer_fixture.h"

namespace velnor::test {

// The XML of one run of a writer with default options.
inline std::string WriteXml(TNFe& nfe) {
  TNFeW writer(nfe);
  writer.GerarXml();
  return writer.Gerador.ArquivoFormatoXML;
}

inline bool Contains(std::string_view xml, std::string_view text) {
  return xml.find(text) != std::string_view::npos;
}

}  // namespace velnor::test
