/*
 * Finds the schema value for a delivered document's schema attribute by cutting the text down to a
 * name and scanning the name table for it.
 */
#include "fiscal/codes/schema_dfe.h"

#include <stdexcept>
#include <string>

#include "fiscal/base/kesp_exception.h"
#include "fiscal/codes/code_table.h"
#include "platform/text/string_basics.h"

namespace velnor {

TSchemaDFe StrToTSchemaDFe(std::string_view schema) {
  // Without a "_" the whole text is kept.
  std::string name(schema.substr(0, schema.find('_')));
  if (!name.starts_with("sch")) name.insert(0, "sch");
  for (const auto& row : kTSchemaDFeNames) {
    if (text::SameTextAscii(name, row.code)) return row.value;
  }
  throw EKespException("\"" + name + "\" não é um valor TSchemaDFe válido.");
}

}  // namespace velnor
