#pragma once

// What the run filled in itself of the note it assembled: the note made a
// second time with everything the run fills in changed.

#include <string_view>

#include "operations/note_difference.h"
#include "platform/time/datetime.h"

namespace velnor {

class NfeEngine;
class RunContext;
class StagingTables;
struct NoteChoices;

// The fields of `made` (the note just assembled from the current `Notas` row,
// an NFe as written) that the run filled in itself: the note is assembled and
// written again at another moment, in another time zone and by another
// program version, each handed to the assembly and the writer as a value, and
// with every staged field the reading filled in (FieldsFilledIn) changed, and
// the two are compared. The staged rows and the zone are as they were on
// return, and the engine's collection holds what it held; the clock and the
// run's version are never changed. None when the note cannot be made again.
FilledInFields FilledInFieldsOfNote(const RunContext& run, StagingTables& tables, NfeEngine& engine,
                                    const NoteChoices& choices, std::string_view made);

// A moment with its year, month, day, hour, minute and second all other.
TDateTime AnotherMoment(TDateTime moment);

}  // namespace velnor
