#include "nfe/model/nfe_services.h"

namespace velnor {

std::string TSchemaNFeToStr(TSchemaNFe value) {
  const std::string identifier = EnumValueToStr(value, kTSchemaNFeIdentifiers);
  return identifier.empty() ? identifier : identifier.substr(3);
}

TSchemaNFe MapLayOutToSchema(TLayOut value) {
  for (const LayOutRow& row : kTLayOutRows) {
    if (row.value == value) return row.schema;
  }
  return schErro;
}

}  // namespace velnor
