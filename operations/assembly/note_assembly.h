#pragma once

// The steps of GerarNfe (operations/assembly/gerar_nfe.h), one file per family
// of groups. Each reads the note's own rows: the current `Notas` row and, in the
// other staging tables, the rows whose hidden `_NotaSeq` link names the same note.

#include <functional>
#include <string>

#include "nfe/model/nfe.h"
#include "operations/assembly/note_circumstances.h"
#include "operations/assembly/staged_row.h"
#include "shell/nfe_engine.h"
#include "shell/note_choices.h"
#include "shell/run_context.h"
#include "shell/txt/staging_tables.h"

namespace velnor::assembly {

struct NoteAssembly {
  const RunContext& run;       // the environment
  const NoteCircumstances& made;  // the moment and the program's version
  StagingTables& tables;
  NfeEngine& engine;           // the collection the note goes into
  const NoteChoices& choices;  // the note's, from its row
  TNFe& nfe;
  StagedRow note;        // the current `Notas` row
  int sequence = 0;      // the note's `_NotaSeq`
  bool nfce = false;     // `Modelo` "65"

  // The current row of `table`, read at the note's moment.
  StagedRow Row(MemTable& table) const { return StagedRow(table, made.now); }
};

// Calls `visit` on each row of `table` linked to note `sequence`, from the
// first, in the table's current order; the table's cursor is on that row.
void ForEachNoteRow(MemTable& table, int sequence, const std::function<void()>& visit);
// Moves to the first row, in the current order, with the fields' values and
// the note's link; false when there is none.
bool LocateNoteRow(MemTable& table, int sequence, std::string_view fieldNames,
                   std::vector<TableValue> values);

// Identification with the model choice, referenced documents, issuer,
// recipient, delivery place and authorised XML readers.
void AssembleHeader(NoteAssembly& a);
// The items with their product details and taxes.
void AssembleItems(NoteAssembly& a);
// The taxes of one item from its row.
void AssembleItemTaxes(const StagedRow& item, TDetCollectionItem& det);
// Totals, transport, billing, payments, additional information and the
// closing groups.
void AssembleClosing(NoteAssembly& a);

}  // namespace velnor::assembly
