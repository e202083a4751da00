/*
 * Opens a document from a named file or from text in memory and returns its root bound through the
 * caller's factory. Both ways end in GetDocBinding and differ only in where the text comes from.
 */
#include "binding/load_document.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/base/errors.h"
#include "platform/files/named_file.h"
#include "platform/xml/xml_errors.h"

namespace velnor::binding {
namespace {

// The whole file parsed; an empty name reads nothing and gives an empty
// document. EDOMParseError when the file cannot be read or is malformed.
std::shared_ptr<xml::TXMLDocument> LoadDocumentFile(const std::string& fileName) {
  if (fileName.empty()) return xml::TXMLDocument::Create();
  std::optional<std::string> text;
  try {
    // Read errors are turned into the parse error, so callers catch one type for an unreadable and
    // a malformed file.
    text = ReadNamedFile(fileName);
  } catch (const EFileError& e) {
    throw xml::EDOMParseError(e.what(), 0, "");
  }
  // No text without an exception is reported as a missing file. ENOENT is given outright, so the
  // message does not depend on what errno holds by then.
  if (!text)
    throw xml::EDOMParseError("Não foi possível abrir o arquivo \"" + fileName + "\": " + std::strerror(ENOENT),
                              0, "");
  return xml::TXMLDocument::LoadFromXML(*text, fileName);
}

}  // namespace

xml::IXMLNode OpenBoundElement(const std::string& fileName, std::string_view tag,
                               xml::NodeFactory factory, std::string_view ns) {
  auto document = LoadDocumentFile(fileName);
  return document->GetDocBinding(tag, factory, ns);
}

xml::IXMLNode OpenBoundElementOfText(std::string_view xml, const std::string& fileName, std::string_view tag,
                                     xml::NodeFactory factory, std::string_view ns) {
  auto document = xml::TXMLDocument::LoadFromXML(xml, fileName);
  return document->GetDocBinding(tag, factory, ns);
}

}  // namespace velnor::binding
