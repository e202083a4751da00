// The assembly of one note from the staging tables, group by group.

#include "operations/assembly/note_assembly.h"
#include "shell/txt/staging_tables.h"

namespace velnor {

void TFrmPrincipal::GerarNfe(std::string_view /*numeroNota*/) {
  // The note's own choices, whichever note was read last.
  RestoreNoteChoices();
  assembly::NoteAssembly a{*this, AddNoteToCollection(), assembly::StagedRow(TbNotas),
                           TbNotas.FieldByName(kNoteSequenceField).AsInteger(),
                           TbNotas.FieldByName("Modelo").AsString() == "65"};
  assembly::AssembleHeader(a);
  assembly::AssembleItems(a);
  assembly::AssembleClosing(a);
}

}  // namespace velnor
