#pragma once

// The one reader behind every ICMS line of an item (by tax situation code and of
// the Simples Nacional regime): each sub-code is a row of a table of layouts
// (field_layout.h).

#include <array>
#include <span>
#include <string_view>

#include "platform/tables/mem_table.h"
#include "shell/txt/field_layout.h"

namespace velnor {

// Masks of the ICMS amounts and rates: two decimals each.
inline constexpr std::string_view kIcmsAmountMask = "###########0.00";
inline constexpr std::string_view kIcmsRateMask = "#0.00";
inline constexpr std::string_view kIcmsWideRateMask = "##0.00";

// One sub-code of an item's ICMS line: "000" ... "090" (icms_records.cpp) or
// "CSOSN101" ... "CSOSN900" (icms_sn_records.cpp), the CST it stores (none when
// the line's own code is one of its fields) and the layouts of its fields, read
// in turn.
struct IcmsCode {
  std::string_view subCode;
  std::string_view cst;
  std::array<std::span<const FieldLayout>, 3> layouts{};
};

std::span<const IcmsCode> IcmsCodesByCst();
std::span<const IcmsCode> IcmsCodesOfSimplesNacional();

// Edits the current item row, writes the code's CST into `CST` when it has one,
// then the fields of each layout from the line, and posts the row. A conversion
// error leaves the row unposted.
void ReadIcmsLine(MemTable& items, const IcmsCode& code, std::string_view line);

}  // namespace velnor
