// Finding a note's own rows through its hidden link.

#include <string>

#include "operations/assembly/note_assembly.h"
#include "shell/txt/staging_tables.h"

namespace velnor::assembly {
namespace {

// Opens a table the send left closed; false for a table never created.
bool Ready(MemTable& table) {
  if (!table.Exists()) return false;
  if (!table.Active()) table.Open();
  return true;
}

}  // namespace

void ForEachNoteRow(MemTable& table, int sequence, const std::function<void()>& visit) {
  if (!Ready(table)) return;
  const int link = table.FieldIndex(kNoteSequenceField);
  // The note's rows through the table's grouping by note, in the table's order.
  table.First();
  for (const std::ptrdiff_t position : table.PositionsWhere(link, sequence)) {
    table.MoveTo(position);
    visit();
  }
  table.MoveToEnd();
}

bool LocateNoteRow(MemTable& table, int sequence, std::string_view fieldNames,
                   std::vector<TableValue> values) {
  if (!Ready(table)) return false;
  values.emplace_back(static_cast<std::int32_t>(sequence));
  return table.Locate(std::string(fieldNames) + ";" + std::string(kNoteSequenceField), values);
}

}  // namespace velnor::assembly
