#pragma once

// Codes of the note's identification group, of the parties, of referenced
// documents and process references, of event details, of the CSC
// administration and of two fields of distribution responses. The values and
// their codes are the rows of document_codes.def.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "fiscal/codes/code_table.h"

namespace velnor {

#define VELNOR_CODE_ROWS "fiscal/codes/document_codes.def"
#include "fiscal/codes/code_enums.inc"

using IndicadorProcessoRow = LabelledCodeEntry<TpcnIndicadorProcesso>;

#include "fiscal/codes/code_tables.inc"

}  // namespace velnor
