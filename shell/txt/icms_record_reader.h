#pragma once

// The one reader behind every ICMS line of an item (by tax situation code and of
// the Simples Nacional regime): each code is a layout table (field_layout.h).

#include <initializer_list>
#include <span>
#include <string_view>

#include "platform/tables/mem_table.h"
#include "shell/txt/field_layout.h"

namespace velnor {

// Masks of the ICMS amounts and rates: two decimals each.
inline constexpr std::string_view kIcmsAmountMask = "###########0.00";
inline constexpr std::string_view kIcmsRateMask = "#0.00";
inline constexpr std::string_view kIcmsWideRateMask = "##0.00";

// Edits the current item row, writes `cst` into `CST` when one is given, then the
// fields of each layout from the line, and posts the row. A conversion error
// leaves the row unposted.
void ReadIcmsLine(MemTable& items, std::string_view cst,
                  std::initializer_list<std::span<const FieldLayout>> layouts,
                  std::string_view line);

}  // namespace velnor
