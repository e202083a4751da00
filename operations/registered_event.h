#pragma once

// An event the authority answers as a duplicate (573) was registered by an
// earlier send of it, whose run ended before filing it; an event whose answer
// was lost may have been registered by this send. Either way the note is
// queried and the registered event of that type and sequence taken from the
// answer.

#include <filesystem>
#include <optional>
#include <string>

#include "fiscal/codes/event_types.h"
#include "nfe/messages/event_model.h"

namespace velnor {

class NfeEngine;
class RunContext;

// Why the event is looked for: the authority answered 573, or its answer was lost.
enum class EventRecoveryCause { kDuplicate, kAnswerLost };

// Queries the note of `key` for the event of `type` and `sequence` registered
// for it, carrying the correction text of the event just sent. When the answer
// holds it, writes its procEventoNFe as `eventFile`, as the component writes an
// event it sent, says in the log and the journal that it was recovered, and
// returns the authority's registration of it. Otherwise the log says why (for a
// lost answer, that the authority may hold the event) and the run's exit status
// becomes kExitSituationUnknown. An empty `eventFile` is for the operation that
// keeps neither files nor journal lines of its events (the manifestation).
// Raises only when the event file cannot be written.
std::optional<TRetInfEvento> RecoverRegisteredEvent(const RunContext& run, NfeEngine& engine, const std::string& key, TpcnTpEvento type,
                                                    int sequence, const std::filesystem::path& eventFile,
                                                    EventRecoveryCause cause = EventRecoveryCause::kDuplicate);

}  // namespace velnor
