#pragma once

// Event types of the event messages (tpEvento), the rows of event_types.def:
// each type's six-digit code, the folder its events are filed in, its texts,
// the schema its request is checked with and where the archive keeps it. One code can belong to two values, one per kind of fiscal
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
struct TpEventoRow {
  TpcnTpEvento value;
  std::string_view code;
  std::string_view label;        // folder of its events when filed by type; empty for none
  std::string_view description;  // its descEvento; empty for none
  std::string_view display;      // the text shown for the type; empty: the description
  std::string_view title;        // the title of its printed form; empty: the form's own
  std::string_view request;      // the schema its request is checked with (TSchemaNFe without "sch")
  std::string_view shelf;        // the archive's shelf of a registered one; empty: not archived
  std::string_view archivedAs;   // its name there, "<key>" and "<seq>" standing for the note's key
                                 // and the sequence number
};
#include "fiscal/codes/code_tables.inc"

// The code at the value's ordinal; the empty text past the declared values.
inline std::string TpcnTpEventoToStr(TpcnTpEvento value) {
  const auto ordinal = static_cast<std::size_t>(value);
  if (ordinal >= kTpcnTpEventoRows.size()) return {};
  return std::string(kTpcnTpEventoRows[ordinal].code);
}
// The row of a declared value; the first row (teNaoMapeado) past them.
inline const TpEventoRow& RowOfEvento(TpcnTpEvento value) {
  const auto ordinal = static_cast<std::size_t>(value);
  return kTpcnTpEventoRows[ordinal < kTpcnTpEventoRows.size() ? ordinal : 0];
}
inline std::string TpcnTpEventoToName(TpcnTpEvento value) {
  return EnumValueToStr(value, kTpcnTpEventoRows, &TpEventoRow::label);
}

}  // namespace velnor
