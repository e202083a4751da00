// The assembly of one note from the staging tables, group by group.

#include "operations/assembly/gerar_nfe.h"

#include "operations/assembly/note_assembly.h"
#include "shell/txt/staging_tables.h"

namespace velnor {

void GerarNfe(const RunContext& run, StagingTables& tables, NfeEngine& engine, std::string_view numeroNota) {
  GerarNfe(run, tables, engine, numeroNota, NoteChoices::OfNote(tables.TbNotas));
}

void GerarNfe(const RunContext& run, StagingTables& tables, NfeEngine& engine, std::string_view /*numeroNota*/,
              const NoteChoices& choices) {
  MemTable& notas = tables.TbNotas;
  assembly::NoteAssembly a{run,
                           tables,
                           engine,
                           choices,
                           engine.AddNoteToCollection(),
                           assembly::StagedRow(notas),
                           notas.FieldByName(kNoteSequenceField).AsInteger(),
                           notas.FieldByName("Modelo").AsString() == "65"};
  assembly::AssembleHeader(a);
  assembly::AssembleItems(a);
  assembly::AssembleClosing(a);
}

}  // namespace velnor
