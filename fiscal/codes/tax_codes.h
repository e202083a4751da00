#pragma once

// Codes of an item's taxes (ICMS, Simples Nacional, IPI, PIS, COFINS, ISSQN)
// and of the indicators that decide whether a value enters the note's total.
// The values and their codes are the rows of tax_codes.def.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "fiscal/codes/code_table.h"

namespace velnor {

#define VELNOR_CODE_ROWS "fiscal/codes/tax_codes.def"
#include "fiscal/codes/code_enums.inc"

// A row of the ICMS situations: the two directions read different columns.
struct CstIcmsRow {
  TpcnCSTIcms value;
  std::string_view written;
  std::string_view read;
  std::string_view groupId;  // suffix of the writer's group identifier
};
struct CsosnIcmsRow {
  TpcnCSOSNIcms value;
  std::string_view code;
  std::string_view groupCode;  // the CSOSN of the ICMSSN group written
  std::string_view groupId;    // suffix of the writer's group identifier
};

#include "fiscal/codes/code_tables.inc"

inline std::string TpcnCSTIcmsToGroupId(TpcnCSTIcms value) {
  return EnumValueToStr(value, kTpcnCSTIcmsRows, &CstIcmsRow::groupId);
}
inline std::string TpcnCSOSNIcmsToGroupCode(TpcnCSOSNIcms value) {
  return EnumValueToStr(value, kTpcnCSOSNIcmsRows, &CsosnIcmsRow::groupCode);
}
inline std::string TpcnCSOSNIcmsToGroupId(TpcnCSOSNIcms value) {
  return EnumValueToStr(value, kTpcnCSOSNIcmsRows, &CsosnIcmsRow::groupId);
}

}  // namespace velnor
