/*
 * Finds a municipality by code or by name through one static lookup. Both searches settle the
 * cache folder first, which sets the lookup's cache path anew on each call, and then read the
 * first entry of Cidades. As the lookup and its results are shared, what is needed is copied out
 * before another search runs.
 */
#include "nfe/dfe/municipality_lookup.h"

#include <exception>
#include <filesystem>

#include "fiscal/files/file_utils.h"
#include "fiscal/validators/fiscal_rules.h"
#include "nfe/dfe/kesp_exceptions.h"
#include "platform/numbers/number_format.h"
#include "platform/text/string_basics.h"

namespace velnor {
namespace {

// A folder of blanks counts as none, but any other is passed on untrimmed.
TKespIBGE& LookupInFolder(std::string_view cacheFolder) {
  return GetSharedIbgeLookup(text::TrimView(cacheFolder).empty() ? GetApplicationFolder()
                                                                 : std::string(cacheFolder));
}

}  // namespace

TKespIBGE& GetSharedIbgeLookup(std::string_view cacheFolder) {
  static TKespIBGE lookup;
  // Only the file name of the current path is kept, so repeated calls replace the folder instead
  // of adding one to another.
  std::string fileName = std::filesystem::path(lookup.CacheArquivo()).filename().string();
  if (fileName.empty()) fileName = TKespIBGE::kDefaultCacheArquivo;
  const std::string folder =
      cacheFolder.empty() ? GetApplicationFolder() : AppendPathDelimiter(cacheFolder);
  lookup.SetCacheArquivo(folder + fileName);
  return lookup;
}

void FindMunicipalityByCode(int codMunicipio, std::string_view cacheFolder, bool raiseOnError,
                            std::string& uf, std::string& municipio) {
  uf.clear();
  municipio.clear();
  // The code 3550308 is tested as 35; the lookup and its cache are not touched when this fails.
  if (!IsValidUFCode(StrToIntDef(std::to_string(codMunicipio).substr(0, 2), 0))) return;
  try {
    TKespIBGE& lookup = LookupInFolder(cacheFolder);
    if (lookup.BuscarPorCodigo(codMunicipio) > 0) {
      uf = lookup.Cidades()[0]->UF;
      municipio = lookup.Cidades()[0]->Municipio;
    }
  } catch (const std::exception& e) {
    // A failure after the first assignment would otherwise leave a UF without its name.
    uf.clear();
    municipio.clear();
    if (raiseOnError) throw EKespDFeException(e.what());
  }
}

int FindMunicipalityCodeByName(std::string_view municipio, std::string_view uf,
                               std::string_view cacheFolder) {
  TKespIBGE& lookup = LookupInFolder(cacheFolder);
  if (lookup.BuscarPorNome(municipio, uf, false) == 0) return 0;
  return lookup.Cidades()[0]->CodMunicipio;
}

}  // namespace velnor
