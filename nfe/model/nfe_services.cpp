/*
 * Turns schemas into names and finds them by scanning the tables row by row.
 */
#include "nfe/model/nfe_services.h"

namespace velnor {

std::string TSchemaNFeToStr(TSchemaNFe value) {
  const std::string identifier = EnumValueToStr(value, kTSchemaNFeIdentifiers);
  // substr(3) drops "sch" but would throw on an empty text, so that is returned first.
  return identifier.empty() ? identifier : identifier.substr(3);
}

TSchemaNFe MapLayOutToSchema(TLayOut value) {
  for (const LayOutRow& row : kTLayOutRows) {
    if (row.value == value) return row.schema;
  }
  return schErro;
}

TSchemaNFe RequestSchemaOfEvent(const TpEventoRow& row) {
  for (const auto& [value, identifier] : kTSchemaNFeIdentifiers)
    if (identifier.substr(3) == row.request) return value;
  return schErro;
}

}  // namespace velnor
