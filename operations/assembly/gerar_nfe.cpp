// The assembly of one note from the staging tables, group by group.

#include "operations/assembly/gerar_nfe.h"

#include "nfe/model/nfe_codes.h"
#include "operations/assembly/note_assembly.h"
#include "shell/run_context.h"
#include "shell/txt/staging_tables.h"

namespace velnor {

// Takes the choices from the current row of TbNotas, so that table must already stand on the note
// to assemble.
void GerarNfe(const RunContext& run, StagingTables& tables, NfeEngine& engine, std::string_view numeroNota) {
  GerarNfe(run, tables, engine, numeroNota, NoteChoices::OfNote(tables.TbNotas));
}

void GerarNfe(const RunContext& run, StagingTables& tables, NfeEngine& engine, std::string_view /*numeroNota*/,
              const NoteChoices& choices) {
  GerarNfe(run, tables, engine, choices, NoteCircumstances{0, run.mVersaoVelnor});
}

void GerarNfe(const RunContext& run, StagingTables& tables, NfeEngine& engine, const NoteChoices& choices,
              const NoteCircumstances& circumstances) {
  MemTable& notas = tables.TbNotas;
  // The braces evaluate their members in order, so the note is appended before its sequence and
  // model are read. The NFC-e flag is decided once here from Modelo, and the groups branch on it.
  assembly::NoteAssembly a{run,
                           circumstances,
                           tables,
                           engine,
                           choices,
                           engine.AddNoteToCollection(),
                           assembly::StagedRow(notas, circumstances.now),
                           notas.FieldByName(kNoteSequenceField).AsInteger(),
                           IsModelCode(notas.FieldByName("Modelo").AsString(), moNFCe)};
  // An exception in one group skips the groups after it; nothing here catches it or removes the
  // note.
  assembly::AssembleHeader(a);
  assembly::AssembleItems(a);
  assembly::AssembleClosing(a);
}

}  // namespace velnor
