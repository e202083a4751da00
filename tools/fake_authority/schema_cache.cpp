/*
 * Validates documents against schemas that are parsed on first use and kept until the cache is
 * destroyed. The lock covers lookup and parsing; validation runs outside it, with a context of its
 * own for each call.
 */
#include "tools/fake_authority/schema_cache.h"

#include <libxml/parser.h>

namespace fake_authority {
namespace {

void KeepFirstError(void* context, const xmlError* error) {
  auto* text = static_cast<std::string*>(context);
  // libxml2 may report several errors for one document; the non-empty text blocks the later ones.
  if (text->empty() && error && error->message) {
    *text = error->message;
    while (!text->empty() && (text->back() == '\n' || text->back() == ' ')) text->pop_back();
  }
}

void IgnoreError(void*, const xmlError*) {}

}  // namespace

SchemaCache::SchemaCache(std::vector<std::filesystem::path> folders) : fFolders(std::move(folders)) {}

SchemaCache::~SchemaCache() {
  for (auto& [file, schema] : fSchemas)
    if (schema) xmlSchemaFree(schema);
}

std::filesystem::path SchemaCache::Locate(const std::string& file) const {
  // The first folder holding the file wins, so the order of the folders sets precedence.
  for (const auto& folder : fFolders)
    if (std::filesystem::exists(folder / file)) return folder / file;
  return {};
}

std::string SchemaCache::Validate(xmlDoc* doc, const std::string& file) {
  xmlSchema* schema = nullptr;
  {
    std::lock_guard lock(fMutex);
    auto found = fSchemas.find(file);
    if (found == fSchemas.end()) {
      std::filesystem::path path = Locate(file);
      if (!path.empty()) {
        xmlSchemaParserCtxt* parser = xmlSchemaNewParserCtxt(path.c_str());
        xmlSchemaSetParserStructuredErrors(parser, reinterpret_cast<xmlStructuredErrorFunc>(IgnoreError), nullptr);
        schema = xmlSchemaParse(parser);
        xmlSchemaFreeParserCtxt(parser);
      }
      // A null schema is stored too, so a file that was missing or failed to parse is not tried
      // again.
      found = fSchemas.emplace(file, schema).first;
    }
    schema = found->second;
  }
  if (!schema) return "esquema " + file + " indisponível";
  std::string error;
  xmlSchemaValidCtxt* context = xmlSchemaNewValidCtxt(schema);
  xmlSchemaSetValidStructuredErrors(context, reinterpret_cast<xmlStructuredErrorFunc>(KeepFirstError), &error);
  int result = xmlSchemaValidateDoc(context, doc);
  xmlSchemaFreeValidCtxt(context);
  // Validation can fail without any message reported, and an empty return would mean success.
  if (result != 0 && error.empty()) error = "documento não confere com o esquema " + file;
  return result == 0 ? "" : error;
}

}  // namespace fake_authority
