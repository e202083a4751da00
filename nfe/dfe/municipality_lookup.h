#pragma once

// Municipality look-ups of the writers through one city-code lookup shared by
// the whole process.

#include <string>
#include <string_view>

#include "fiscal/lookups/kesp_ibge.h"

namespace velnor {

// The process's lookup, created on first use. Each call puts its cache file (the
// file name it has, "KespIBGE.txt" when none) in `cacheFolder`, or in the
// program's folder when that is empty.
TKespIBGE& GetSharedIbgeLookup(std::string_view cacheFolder);

// The UF acronym and name of the municipality, both empty when it is not found
// or its first two digits are no UF code (then nothing is looked up). A failure
// of the lookup raises EKespDFeException with its message when `raiseOnError`,
// and is otherwise swallowed.
void FindMunicipalityByCode(int codMunicipio, std::string_view cacheFolder, bool raiseOnError,
                            std::string& uf, std::string& municipio);

// The code of the first municipality whose name begins with `municipio` (in the
// UF when given); 0 when none. Failures of the lookup are raised as they are.
int FindMunicipalityCodeByName(std::string_view municipio, std::string_view uf,
                               std::string_view cacheFolder);

}  // namespace velnor
