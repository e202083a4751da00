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
  std::string_view group;    // the ICMS group written, after "ICMS"; empty: a plain ICMS
  std::string_view groupBefore400;  // the group below layout 4.00; empty: `group`
  bool singleStage;                 // single-stage (monophasic) fuel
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
// The ICMS group the writer opens for `value` under layout `versao`, after
// "ICMS"; empty for a situation written in a plain ICMS group.
inline std::string_view IcmsGroupOfCst(TpcnCSTIcms value, double versao) {
  std::string_view group;
  for (const CstIcmsRow& row : kTpcnCSTIcmsRows)
    if (row.value == value) group = versao < 4.0 && !row.groupBefore400.empty() ? row.groupBefore400 : row.group;
  return group;
}
inline bool IsMonophasicIcmsCst(TpcnCSTIcms value) {
  for (const CstIcmsRow& row : kTpcnCSTIcmsRows)
    if (row.value == value) return row.singleStage;
  return false;
}
inline std::string TpcnCSOSNIcmsToGroupCode(TpcnCSOSNIcms value) {
  return EnumValueToStr(value, kTpcnCSOSNIcmsRows, &CsosnIcmsRow::groupCode);
}
inline std::string TpcnCSOSNIcmsToGroupId(TpcnCSOSNIcms value) {
  return EnumValueToStr(value, kTpcnCSOSNIcmsRows, &CsosnIcmsRow::groupId);
}

}  // namespace velnor
