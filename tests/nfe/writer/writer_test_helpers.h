#pragma once

// Running the writer on a note and looking into the text it wrote.

#include <string>
#include <string_view>

#include "nfe/writer/nfe_writer.h"

namespace velnor::test {

// The XML of one run of a writer with default options.
inline std::string WriteXml(TNFe& nfe) {
  TNFeW writer(nfe);
  writer.GerarXml();
  return writer.Gerador.ArquivoFormatoXML;
}

// The text between the first "<tag>" (or "<tag " with attributes) and its
// "</tag>"; empty when the element is missing.
inline std::string Inner(std::string_view xml, std::string_view tag) {
  const std::string open = "<" + std::string(tag);
  std::size_t at = 0;
  while ((at = xml.find(open, at)) != std::string_view::npos) {
    const char next = at + open.size() < xml.size() ? xml[at + open.size()] : '\0';
    if (next == '>' || next == ' ') break;
    at += open.size();
  }
  if (at == std::string_view::npos) return {};
  const std::size_t start = xml.find('>', at) + 1;
  const std::size_t end = xml.find("</" + std::string(tag) + ">", start);
  if (end == std::string_view::npos) return {};
  return std::string(xml.substr(start, end - start));
}

inline bool Contains(std::string_view xml, std::string_view text) {
  return xml.find(text) != std::string_view::npos;
}

}  // namespace velnor::test
