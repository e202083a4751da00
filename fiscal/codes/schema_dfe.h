#pragma once

// Schemas of the documents the distribution service delivers.

#include <array>
#include <cstdint>
#include <string_view>

#include "fiscal/codes/code_table.h"

namespace velnor {

#define VELNOR_CODE_ROWS "fiscal/codes/schema_dfe.def"
#include "fiscal/codes/code_enums.inc"
#include "fiscal/codes/code_tables.inc"

// The schema attribute of a delivered document ("resNFe_v1.01.xsd"): the text
// before the first "_", with "sch" put in front unless it begins with exactly
// "sch", names the value (ASCII letter case ignored). Raises EKespException
// when no value has that name.
TSchemaDFe StrToTSchemaDFe(std::string_view schema);

}  // namespace velnor
