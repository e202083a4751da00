#pragma once

// An event the authority answers as a duplicate (573) was registered by an
// earlier send of it, whose run ended before filing it; an event whose answer
// was lost may have been registered by this send. Either way the note is
// queried and the registered event of that type and sequence taken from the
// answer.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fiscal/codes/event_types.h"
#include "nfe/messages/event_model.h"
#include "operations/archive.h"

namespace velnor {

class NfeEngine;
class RunContext;
class TKespNFe;

// Why the event is looked for: the authority answered 573, or its answer was lost.
enum class EventRecoveryCause { kDuplicate, kAnswerLost };

// Queries the note of `key` for the event of `type` and `sequence` registered
// for it, carrying the correction text of the event just sent. When the answer
// holds it, writes its procEventoNFe as `eventFile`, as the component writes an
// event it sent, says in the log (and, with `journal`, in the journal) that it
// was recovered, and returns the authority's registration of it. Otherwise the
// log says why (for a lost answer, that the authority may hold the event) and
// the run's exit status becomes kExitSituationUnknown. An event file that
// cannot be written is told in the registration's FalhaAoGravar.
std::optional<TRetInfEvento> RecoverRegisteredEvent(const RunContext& run, NfeEngine& engine, const std::string& key, TpcnTpEvento type,
                                                    int sequence, const std::filesystem::path& eventFile,
                                                    EventRecoveryCause cause = EventRecoveryCause::kDuplicate,
                                                    bool journal = true);

// The registration the authority's answer gives for the event at `index` of
// the batch last sent, of the event's own key, type and sequence. An answer
// holding none of its own, or two that disagree, is unreadable:
// EUnreadableAnswer, its text advising to query the note.
const TRetInfEvento& OwnRegistration(TKespNFe& nfe, int index);

// The answer for the event at `index` of the batch `send` sends: its own
// registration. An answer lost or unreadable (OwnRegistration) is settled by
// the note's query in the same run, else its error goes on; a duplicate (573)
// is taken from the query too, else the duplicate answer stands. `eventFile`
// as RecoverRegisteredEvent takes it.
TRetInfEvento RegistrationOfSentEvent(const RunContext& run, NfeEngine& engine, const std::function<void()>& send,
                                      const std::filesystem::path& eventFile, int index = 0);

// The answer for the first event of the recipient's manifestations that `send`
// sends as one batch, settled as RegistrationOfSentEvent settles it; every
// event of the batch is settled so, and one the note's query gives is kept
// where the component keeps the events it sends, with no journal line (the
// manifestations keep none). A later event left unsettled is told in the log
// and the run's exit status; the first one's error is raised.
TRetInfEvento RegistrationOfSentManifestations(const RunContext& run, NfeEngine& engine,
                                               const std::function<void()>& send);

// Files the document of a registered event, `source` of the working folder
// `xmlFolder`, as `fileName` on `shelf` of the key's month; one filed there
// before stays. An event the authority registered (kRegisteredEvent) and not
// filed (its document not saved, or not read or filed) makes the run's exit status kExitNoteNotFiled, and its text is
// returned for the caller to tell after the answer (ReportAfterAnswer):
// "<event> registrado, mas não arquivado: <reason>". Empty when filed.
std::string FileRegisteredEvent(const RunContext& run, const TRetInfEvento& registration,
                                const std::string& xmlFolder, const std::filesystem::path& source,
                                ArchiveShelf shelf, const std::string& fileName);

// "Evento <type> nº <sequence> da nota <key> registrado pela SEFAZ, protocolo <nProt>".
std::string RegisteredEventText(const TRetInfEvento& registration);

// Tells `text` on stderr and in the log, whatever else fails: the protocol of
// what the authority registered and the run could not file or answer.
void TellRegistered(const RunContext& run, const std::string& text);

// Writes the answer of what the authority registered (`registered` its
// protocol's text) as the return file; a return file that refuses it has the
// protocol told (TellRegistered) and raises AnswerNotWritten.
void AnswerRegistered(RunContext& run, std::string_view answer, const std::string& registered);

// Files each registered cancellation or correction letter of the note `key`
// among `events` (procEventoNFe documents of a query's answer) that the
// archive lacks, as the operation that sends it files it. One that cannot be
// filed is told with its protocol (TellRegistered), exit status 1.
void FileQueriedEvents(const RunContext& run, const std::string& key, const std::vector<std::string>& events);

// For an event whose document the component keeps alone (a manifestation): as
// FileRegisteredEvent, the text when the authority registered it and its
// document was not saved (FalhaAoGravar), the exit status then raised; empty
// otherwise.
std::string RegisteredEventNotSaved(const RunContext& run, const TRetInfEvento& registration);

}  // namespace velnor
