// The assembly of one note from the staging tables, group by group.

#include "operations/assembly/note_assembly.h"
#include "shell/txt/staging_tables.h"

namespace velnor {

void TFrmPrincipal::GerarNfe(std::string_view numeroNota) {
  GerarNfe(numeroNota, NoteChoices::OfNote(TbNotas));
}

void TFrmPrincipal::GerarNfe(std::string_view /*numeroNota*/, const NoteChoices& choices) {
  assembly::NoteAssembly a{*this, choices, Engine.AddNoteToCollection(), assembly::StagedRow(TbNotas),
                           TbNotas.FieldByName(kNoteSequenceField).AsInteger(),
                           TbNotas.FieldByName("Modelo").AsString() == "65"};
  assembly::AssembleHeader(a);
  assembly::AssembleItems(a);
  assembly::AssembleClosing(a);
}

}  // namespace velnor
