#pragma once

// XSD validation with libxml2. Each schema file is parsed once per process, the
// first time a document is validated against it; later validations reuse it.

#include <libxml/tree.h>

#include <string>
#include <string_view>

namespace velnor::xmlsign {

// Validates the XML bytes against the schema file. True when valid; otherwise
// `MsgErro` holds the Portuguese text and the library's detail.
bool ValidateWithSchema(std::string_view xml, const std::string& arqSchema, std::string& MsgErro);

// What the validation of a parsed document found.
struct SchemaVerdict {
  std::string schemaError;   // the schema could not be used: why, in Portuguese
  bool valid = false;
  std::string firstMessage;  // the library's text of the first error
  std::string lastDetail;    // " --> code - text" of the last error
};
SchemaVerdict ValidateDocument(xmlDoc* doc, const std::string& arqSchema);

// Parses the schema file ahead of its first validation (early work: failures
// are left for that validation to report).
void PrepareSchema(const std::string& arqSchema);
// The same on a thread of its own, the library set up first on the calling one.
void PrepareSchemaInBackground(std::string arqSchema);

// Forgets the parsed schemas (tests).
void ForgetParsedSchemas();

}  // namespace velnor::xmlsign
