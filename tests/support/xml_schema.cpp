/*
 * Validates an XML text against an XSD file with libxml2 and returns the problems as text lines,
 * an empty list meaning valid. The schema is parsed first, then the document, then the two are
 * checked together, and a failure at one stage returns before the next. CollectError gathers the
 * messages of schema parsing and validation in one list.
 */
#include "tests/support/xml_schema.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

#include <memory>

namespace velnor::test {
namespace {

// libxml2 calls this for each error, with the vector registered as context. Its messages usually
// end in a newline, which is stripped to keep one line per entry.
void CollectError(void* context, xmlErrorPtr error) {
  auto* errors = static_cast<std::vector<std::string>*>(context);
  std::string line = "linha " + std::to_string(error->line) + ": ";
  if (error->message != nullptr) line += error->message;
  while (!line.empty() && line.back() == '\n') line.pop_back();
  errors->push_back(line);
}

}  // namespace

std::vector<std::string> SchemaErrors(std::string_view xml, const std::filesystem::path& xsd) {
  std::vector<std::string> errors;
  std::unique_ptr<xmlSchemaParserCtxt, decltype(&xmlSchemaFreeParserCtxt)> parser(
      xmlSchemaNewParserCtxt(xsd.c_str()), xmlSchemaFreeParserCtxt);
  if (!parser) return {"esquema não carregado: " + xsd.string()};
  xmlSchemaSetParserStructuredErrors(parser.get(), CollectError, &errors);
  std::unique_ptr<xmlSchema, decltype(&xmlSchemaFree)> schema(xmlSchemaParse(parser.get()),
                                                               xmlSchemaFree);
  if (!schema) {
    // Comes after the parser's own messages, which CollectError has already added.
    errors.push_back("esquema inválido: " + xsd.string());
    return errors;
  }
  // XML_PARSE_NONET keeps the parser from fetching anything over the network. No collector is
  // attached here, so a malformed document reports just the last error.
  std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
      xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "document.xml", nullptr,
                    XML_PARSE_NONET),
      xmlFreeDoc);
  if (!doc) {
    const xmlError* error = xmlGetLastError();
    errors.push_back(std::string("XML malformado: ") +
                     (error != nullptr && error->message != nullptr ? error->message : ""));
    return errors;
  }
  std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)> validator(
      xmlSchemaNewValidCtxt(schema.get()), xmlSchemaFreeValidCtxt);
  xmlSchemaSetValidStructuredErrors(validator.get(), CollectError, &errors);
  // Validation can also fail internally without reporting a message; the extra line keeps that
  // from looking like a valid document.
  if (xmlSchemaValidateDoc(validator.get(), doc.get()) != 0 && errors.empty())
    errors.push_back("documento não validado");
  return errors;
}

}  // namespace velnor::test
