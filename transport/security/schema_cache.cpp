// XSD validation with libxml2: each schema parsed once per process, documents
// validated while they are parsed, and through the tree where only it can tell.

#include "transport/security/schema_cache.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlschemas.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/base/background_work.h"
#include "platform/xml/outside_xml.h"
#include "platform/xml/xml_errors.h"
#include "transport/security/libxml2_document.h"
#include "transport/security/schema_messages.h"
#include "transport/security/schema_text.h"

namespace velnor::xmlsign {

namespace {

struct SchemaDeleter {
  void operator()(xmlSchema* schema) const { xmlSchemaFree(schema); }
};
struct ParserContextDeleter {
  void operator()(xmlSchemaParserCtxt* context) const { xmlSchemaFreeParserCtxt(context); }
};
struct ValidContextDeleter {
  void operator()(xmlSchemaValidCtxt* context) const { xmlSchemaFreeValidCtxt(context); }
};
using Schema = std::unique_ptr<xmlSchema, SchemaDeleter>;

// The errors a schema parser or validator reported: the text of the first,
// and the last as " --> code - message".
struct ErrorSink {
  std::string first;
  std::string detail;

  static void Collect(void* user, xmlError* error) {
    if (error == nullptr) return;
    const std::string message = SchemaErrorMessage(*error);
    auto* sink = static_cast<ErrorSink*>(user);
    if (sink->detail.empty()) sink->first = message;
    sink->detail = " --> " + std::to_string(error->code) + " - " + message;
  }
};

void IgnoreMessage(void*, const char*, ...) {}

class QuietGenericErrors {
 public:
  QuietGenericErrors() : context_(xmlGenericErrorContext), handler_(xmlGenericError) {
    xmlSetGenericErrorFunc(nullptr, IgnoreMessage);
  }
  ~QuietGenericErrors() { xmlSetGenericErrorFunc(context_, handler_); }
  QuietGenericErrors(const QuietGenericErrors&) = delete;
  QuietGenericErrors& operator=(const QuietGenericErrors&) = delete;

 private:
  void* context_;
  xmlGenericErrorFunc handler_;
};

std::mutex schemasMutex;
// Kept to the end of the process: freeing a parsed schema at exit costs a
// millisecond that gives nothing back.
std::map<std::string, Schema, std::less<>>& ParsedSchemas() {
  static auto* schemas = new std::map<std::string, Schema, std::less<>>;
  return *schemas;
}

// The parsed schema of the file, parsing it the first time. Null with the
// message set when it cannot be parsed.
xmlSchema* SchemaOf(const std::string& path, std::string& MsgErro) {
  auto& schemas = ParsedSchemas();
  if (const auto found = schemas.find(path); found != schemas.end()) return found->second.get();

  ErrorSink sink;
  ResetLastError();
  // The library's messages go to the detail, not to stderr.
  const QuietGenericErrors quiet;
  // The files are read without their documentation.
  const LoadedFileFilter withoutDocumentation(SchemaWithoutDocumentation);
  const std::unique_ptr<xmlSchemaParserCtxt, ParserContextDeleter> parser(
      xmlSchemaNewParserCtxt(path.c_str()));
  if (!parser) {
    MsgErro = "Error: não foi possivel criar um contexto de validação para o Schema" + LastErrorDetail();
    return nullptr;
  }
  xmlSchemaSetParserStructuredErrors(parser.get(), ErrorSink::Collect, &sink);
  Schema schema(xmlSchemaParse(parser.get()));
  if (!schema) {
    const std::string library = LastErrorDetail();
    MsgErro = "Erro: Schema inválido" + (sink.detail.empty() ? library : sink.detail);
    return nullptr;
  }
  return schemas.emplace(path, std::move(schema)).first->second.get();
}

constexpr char kUnreadable[] = "Erro: Falha ao interpretar o XML \"xmlParseDoc\"";

// The elements a parse has opened and not closed, as the validator saw them.
// The validator frees what it holds for an element's identity constraints only
// when the element ends: a parse that stops halfway must close the elements it
// left open through the validator's own end handler, or that memory is lost.
struct OpenElements {
  struct Name {
    const xmlChar* localName;  // the parser's dictionary holds the texts
    const xmlChar* prefix;
    const xmlChar* uri;
  };
  std::vector<Name> names;

  static void Start(void* user, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri, int,
                    const xmlChar**, int, int, const xmlChar**) {
    static_cast<OpenElements*>(user)->names.push_back({localName, prefix, uri});
  }
  static void End(void* user, const xmlChar*, const xmlChar*, const xmlChar*) {
    std::vector<Name>& names = static_cast<OpenElements*>(user)->names;
    if (!names.empty()) names.pop_back();
  }
};

std::string InvalidMessage(const std::string& lastDetail) {
  return lastDetail.empty() ? "Erro indefinido, ao validar o Documento com o Schema" : lastDetail;
}

// The text validated while it is parsed, through the validator's own parser
// handlers: no tree is built. What only the tree settles as the validator sees
// it (an empty text, a DTD, a prefix bound to no namespace), a text that does
// not parse and a schema that cannot be used are left to the tree: nullopt.
std::optional<bool> ValidateWhileParsing(std::string_view xml, const std::string& arqSchema, std::string& MsgErro) {
  if (xml.empty()) return std::nullopt;
  std::optional<xml::OutsideXmlReading> reading;
  try {
    reading.emplace(xml);
  } catch (const xml::EDOMParseError&) {
    return std::nullopt;
  }
  const std::lock_guard lock(schemasMutex);
  std::string schemaError;
  xmlSchema* schema = SchemaOf(arqSchema, schemaError);
  if (schema == nullptr) return std::nullopt;
  const std::unique_ptr<xmlSchemaValidCtxt, ValidContextDeleter> validator(xmlSchemaNewValidCtxt(schema));
  xmlParserCtxt* const parser = reading->Context();
  if (!validator) return std::nullopt;
  ErrorSink sink;
  xmlSchemaSetValidStructuredErrors(validator.get(), ErrorSink::Collect, &sink);
  // The validator's handlers, beside two that follow the open elements; none
  // reports the parser's errors.
  OpenElements open;
  xmlSAXHandler following{};
  following.initialized = XML_SAX2_MAGIC;
  following.startElementNs = OpenElements::Start;
  following.endElementNs = OpenElements::End;
  xmlSAXHandler* const own = parser->sax;
  void* const ownData = parser->userData;
  parser->sax = &following;
  parser->userData = &open;
  xmlSchemaSAXPlugPtr plug = xmlSchemaSAXPlug(validator.get(), &parser->sax, &parser->userData);
  if (plug == nullptr) {
    parser->sax = own;
    parser->userData = ownData;
    return std::nullopt;
  }
  const bool read = reading->Parse();
  const bool valid = xmlSchemaIsValid(validator.get()) == 1;
  // The elements a failed parse left open, closed innermost first.
  for (std::size_t left = open.names.size(); left > 0; --left) {
    const OpenElements::Name name = open.names[left - 1];
    parser->sax->endElementNs(parser->userData, name.localName, name.prefix, name.uri);
  }
  xmlSchemaSAXUnplug(plug);
  parser->sax = own;
  parser->userData = ownData;
  // A text that does not parse gets its text from the parse alone, without
  // the validator's errors; the tree names an element of an unbound prefix by
  // its whole name.
  if (!read) return std::nullopt;
  if (!valid) MsgErro = InvalidMessage(sink.detail);
  return valid;
}

}  // namespace

bool ValidateWithSchema(std::string_view xml, const std::string& arqSchema, std::string& MsgErro) {
  MsgErro.clear();
  EnsureLibraryReady();
  if (const std::optional<bool> valid = ValidateWhileParsing(xml, arqSchema, MsgErro)) return *valid;
  MsgErro.clear();
  ResetLastError();
  const Document doc = ParseDocumentToRead(xml);
  if (!doc || xmlDocGetRootElement(doc.get()) == nullptr) {
    MsgErro = kUnreadable + LastErrorDetail();
    return false;
  }
  const SchemaVerdict verdict = ValidateDocument(doc.get(), arqSchema);
  if (!verdict.schemaError.empty())
    MsgErro = verdict.schemaError;
  else if (!verdict.valid)
    MsgErro = InvalidMessage(verdict.lastDetail);
  return verdict.valid;
}

SchemaVerdict ValidateDocument(xmlDoc* doc, const std::string& arqSchema) {
  SchemaVerdict verdict;
  EnsureLibraryReady();
  const std::lock_guard lock(schemasMutex);
  xmlSchema* schema = SchemaOf(arqSchema, verdict.schemaError);
  if (schema == nullptr) return verdict;

  const std::unique_ptr<xmlSchemaValidCtxt, ValidContextDeleter> validator(
      xmlSchemaNewValidCtxt(schema));
  if (!validator) {
    verdict.schemaError = "Erro: Não foi possivel criar um contexto para o Schema" + LastErrorDetail();
    return verdict;
  }
  ErrorSink sink;
  xmlSchemaSetValidStructuredErrors(validator.get(), ErrorSink::Collect, &sink);
  verdict.valid = xmlSchemaValidateDoc(validator.get(), doc) == 0;
  verdict.firstMessage = std::move(sink.first);
  verdict.lastDetail = std::move(sink.detail);
  return verdict;
}

void PrepareSchema(const std::string& arqSchema) {
  EnsureLibraryReady();
  std::string ignored;
  const std::lock_guard lock(schemasMutex);
  SchemaOf(arqSchema, ignored);
}

void PrepareSchemaInBackground(std::string arqSchema) {
  EnsureLibraryReady();
  StartInBackground([arqSchema = std::move(arqSchema)] { PrepareSchema(arqSchema); });
}

void ForgetParsedSchemas() {
  const std::lock_guard lock(schemasMutex);
  ParsedSchemas().clear();
}

}  // namespace velnor::xmlsign
