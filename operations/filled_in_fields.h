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
// written again with another clock, time zone and program version, and every
// staged field the reading filled in (FieldsFilledIn) changed, and the two are
// compared. The staged rows, the clock, the zone and the version are as they
// were on return, and the engine's collection holds what it held. None when the
// note cannot be made again.
FilledInFields FilledInFieldsOfNote(RunContext& run, StagingTables& tables, NfeEngine& engine,
                                    const NoteChoices& choices, std::string_view made);

// A moment with its year, month, day, hour, minute and second all other.
TDateTime AnotherMoment(TDateTime moment);

}  // namespace velnor
