#pragma once

// Event types of the event messages (tpEvento) with their six-digit codes and
// the folder names under which events are filed by type, the rows of
// event_types.def. One code can belong to two values, one per kind of fiscal
// document; reading a code therefore goes through the converter registered for
// the kind of document.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "fiscal/codes/code_table.h"

namespace velnor {

#define VELNOR_CODE_ROWS "fiscal/codes/event_types.def"
#include "fiscal/codes/code_enums.inc"
// The label is the folder name, empty for the values that have none.
using TpEventoRow = LabelledCodeEntry<TpcnTpEvento>;
#include "fiscal/codes/code_tables.inc"

// The code at the value's ordinal; the empty text past the declared values.
inline std::string TpcnTpEventoToStr(TpcnTpEvento value) {
  const auto ordinal = static_cast<std::size_t>(value);
  if (ordinal >= kTpcnTpEventoRows.size()) return {};
  return std::string(kTpcnTpEventoRows[ordinal].code);
}
inline std::string TpcnTpEventoToName(TpcnTpEvento value) {
  return EnumValueToStr(value, kTpcnTpEventoRows, &TpEventoRow::label);
}

}  // namespace velnor
