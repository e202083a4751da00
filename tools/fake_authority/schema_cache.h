#pragma once

// The national schemas, each file parsed once on first use.

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <libxml/xmlschemas.h>

namespace fake_authority {

class SchemaCache {
 public:
  // Looked for in each folder in turn.
  explicit SchemaCache(std::vector<std::filesystem::path> folders);
  ~SchemaCache();
  SchemaCache(const SchemaCache&) = delete;
  SchemaCache& operator=(const SchemaCache&) = delete;

  // Empty when the document validates against `file`, else the first error.
  std::string Validate(xmlDoc* doc, const std::string& file);

 private:
  std::filesystem::path Locate(const std::string& file) const;
  std::vector<std::filesystem::path> fFolders;
  std::mutex fMutex;
  std::map<std::string, xmlSchema*> fSchemas;
};

}  // namespace fake_authority
