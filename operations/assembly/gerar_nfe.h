#pragma once

// The assembly of one staged note into the engine's document collection.

#include <string>
#include <string_view>

#include "operations/assembly/note_circumstances.h"

namespace velnor {

class NfeEngine;
class RunContext;
class StagingTables;
struct NoteChoices;

// Appends a note to the engine's collection and fills its model from the
// current `Notas` row and the note's own rows of the other staging tables; sets
// the collection's model. `numeroNota` is not consulted. Numbers are read with
// "." as the decimal separator; on return the format settings' decimal separator
// is ",". A column that does not convert raises EConvertError and leaves the
// partly filled note in the collection.
void GerarNfe(const RunContext& run, StagingTables& tables, NfeEngine& engine, std::string_view numeroNota);
// The same with the note's choices as the send read them from its row.
void GerarNfe(const RunContext& run, StagingTables& tables, NfeEngine& engine, std::string_view numeroNota,
              const NoteChoices& choices);
// The same under other circumstances than the run's (the clock and its version).
void GerarNfe(const RunContext& run, StagingTables& tables, NfeEngine& engine, const NoteChoices& choices,
              const NoteCircumstances& circumstances);

}  // namespace velnor
