// No object of the program calls the C or C++ library's file operations but
// the file layer's (platform/files/file_layer.h), whose operations pass the seam the
// file-fault walk fails in turn: found in the objects the build made, by the
// symbols each takes from the libraries.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "platform/files/file_layer.h"
#include "tests/app/program_objects.h"

namespace velnor {
namespace {

// Calls of other libraries that open files by their names, each taken by the
// objects named here only, and why: those files are the library's own to
// open, outside the layer.
struct ThirdParty {
  std::string_view symbol;
  std::set<std::string> objects;
  std::string_view why;
};
const ThirdParty kThirdParty[] = {
    {"sqlite3_open_v2",
     {"operations/manifesto_notas.cpp"},
     "a tabela de documentos recebidos: o SQLite abre o banco e o seu diário; o arquivo é antes verificado pela "
     "camada (NamedFileIdentity) e aberto sem seguir link (SQLITE_OPEN_NOFOLLOW)"},
    {"PKCS11_CTX_load",
     {"transport/security/pkcs11_tokens.cpp"},
     "o módulo PKCS #11 é carregado pelo carregador do sistema, como uma biblioteca"},
    {"dlopen",
     {"platform/on_demand/on_demand_library.cpp", "platform/files/trusted_library.cpp",
      "fiscal/files/library_loading.cpp"},
     "bibliotecas carregadas pelo carregador do sistema: as do sistema nos caminhos que ele procura, as da pasta do "
     "programa e os módulos pelo caminho verificado"},
    {"xmlSchemaNewParserCtxt",
     {"transport/security/schema_cache.cpp"},
     "os esquemas da instalação, lidos com os arquivos que incluem pelo leitor de esquemas do libxml2"},
};

bool IsFileOperation(const std::string& symbol) {
  for (const std::string_view call : file_layer::kCalls)
    if (symbol == call) return true;
  for (const std::string_view entry : file_layer::kLibraryEntries)
    if (symbol.starts_with(entry)) return true;
  return false;
}

TEST(FileLayerCallers, OnlyTheFileLayerCallsTheLibrariesFileOperations) {
  const auto objects = test::ProgramObjectReferences();
  ASSERT_GE(objects.size(), 300u) << "the build's objects were not found";
  ASSERT_TRUE(objects.count("app/main.cpp")) << "the program's own objects were not found";
  std::set<std::string> layer;
  for (const std::string_view source : file_layer::kSources) {
    EXPECT_TRUE(objects.count(std::string(source))) << source << " is listed in the file layer and was not built";
    layer.insert(std::string(source));
  }
  std::map<std::string, std::set<std::string>> outside;
  std::set<std::string> wrapped;
  for (const auto& [source, symbols] : objects)
    for (const std::string& symbol : symbols)
      if (IsFileOperation(symbol)) (layer.count(source) ? wrapped : outside[source]).insert(symbol);
  // The layer itself calls what it wraps: the scan sees the calls.
  EXPECT_TRUE(wrapped.count("openat") && wrapped.count("renameat") && wrapped.count("unlinkat")) << wrapped.size();
  for (const auto& [source, symbols] : outside) {
    std::string list;
    for (const std::string& symbol : symbols) list += "\n  " + symbol;
    ADD_FAILURE() << source << " calls, outside the file layer:" << list;
  }
}

TEST(FileLayerCallers, OtherLibrariesOpenFilesOnlyWhereListed) {
  const auto objects = test::ProgramObjectReferences();
  ASSERT_GE(objects.size(), 300u) << "the build's objects were not found";
  for (const ThirdParty& entry : kThirdParty) {
    std::set<std::string> callers;
    for (const auto& [source, symbols] : objects)
      if (symbols.count(std::string(entry.symbol))) callers.insert(source);
    std::set<std::string> unlisted;
    for (const std::string& caller : callers)
      if (!entry.objects.count(caller)) unlisted.insert(caller);
    EXPECT_TRUE(unlisted.empty()) << entry.symbol << " (" << entry.why << ") called by " << *unlisted.begin();
    EXPECT_FALSE(callers.empty()) << entry.symbol << " is called by no object: its entry is stale";
  }
}

}  // namespace
}  // namespace velnor
