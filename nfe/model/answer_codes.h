#pragma once

// The authority's answer codes (cStat) the program acts on, each named once
// with the gist of what it means, and the sets of them that readers and
// operations test a code against. A set is spelt in names, never in numbers;
// sets that share codes differ on purpose: each serves the one test its name
// says. Sets that are a form's or the archive's policy live beside the code
// that applies them.

#include <array>
#include <cstddef>
#include <string_view>

namespace velnor {

// Notes, batches and the service.
inline constexpr int kUseAuthorised = 100;         // use of the note authorised
inline constexpr int kNoteCancelled = 101;         // cancellation of the note homologated
inline constexpr int kNumbersVoided = 102;         // voiding of the numbers homologated
inline constexpr int kBatchReceived = 103;         // batch received; its receipt is to be polled
inline constexpr int kBatchProcessed = 104;        // batch processed; each note's protocol inside
inline constexpr int kBatchInProcessing = 105;     // batch still in processing
inline constexpr int kServiceInOperation = 107;    // service in operation
inline constexpr int kUseDenied = 110;             // use of the note denied
inline constexpr int kRegistryOneEntry = 111;      // registry query: one entry found
inline constexpr int kRegistryManyEntries = 112;   // registry query: more than one entry found
inline constexpr int kEventBatchProcessed = 128;   // batch of events processed
inline constexpr int kDocumentClosed = 132;        // document closed (a distributed summary's state)
inline constexpr int kEventRegisteredAndLinked = 135;  // event registered and linked to the note
inline constexpr int kEventRegisteredUnlinked = 136;   // event registered, not linked to a note
inline constexpr int kNoDocumentFound = 137;       // distribution: no document for the recipient
inline constexpr int kDocumentsFound = 138;        // distribution: documents found for the recipient
inline constexpr int kAuthorisedOutOfTime = 150;   // use authorised, out of time
inline constexpr int kCancelledOutOfTime = 151;    // cancellation homologated, out of time
inline constexpr int kCancellationEventOutOfTime = 155;  // cancellation event homologated, out of time
inline constexpr int kDuplicateNote = 204;         // duplicate note: the authority holds the key
inline constexpr int kDeniedOnRecord = 205;        // the note is denied in the authority's records
inline constexpr int kNoteNotHeld = 217;           // the note is not in the authority's records
inline constexpr int kDeniedIssuerIrregular = 301;     // use denied: the issuer's tax standing
inline constexpr int kDeniedRecipientIrregular = 302;  // use denied: the recipient's tax standing
inline constexpr int kDeniedRecipientNotEnabled = 303; // use denied: recipient not enabled in the state
inline constexpr int kVoidingRequestedBefore = 563;    // the same range's voiding asked before
inline constexpr int kDuplicateEvent = 573;        // the event is registered already
inline constexpr int kExcessiveUse = 656;          // excessive use of the service: wait before asking again

// The CSC administration's own answers, which reuse codes of the notes' range.
inline constexpr int kCscQueried = 150;            // the CSCs in force queried
inline constexpr int kCscIssued = 151;             // a new CSC issued
inline constexpr int kCscRevoked = 152;            // a CSC revoked
inline constexpr int kCscLastSuccess = 153;        // the last of the administration's success codes

// A set of answer codes.
template <std::size_t N>
struct AnswerCodes {
  std::array<int, N> codes;

  constexpr bool Holds(int cStat) const {
    for (const int code : codes)
      if (code == cStat) return true;
    return false;
  }

  // A status kept as text counts only in a code's own decimal spelling
  // ("100", not "0100" nor " 100").
  constexpr bool HoldsText(std::string_view cStat) const {
    constexpr std::size_t kLongestCode = 9;
    if (cStat.empty() || cStat.size() > kLongestCode || cStat.front() == '0') return false;
    int value = 0;
    for (const char c : cStat) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    return Holds(value);
  }
};

template <typename... Codes>
AnswerCodes(Codes...) -> AnswerCodes<sizeof...(Codes)>;

// A note's protocol the authority processed: its use authorised or denied. The
// component counts these notes as confirmed and as processed.
inline constexpr AnswerCodes kProcessedNote{kUseAuthorised,          kUseDenied,
                                            kAuthorisedOutOfTime,    kDeniedIssuerIrregular,
                                            kDeniedRecipientIrregular, kDeniedRecipientNotEnabled};
// A note cancelled, by the cancellation service or by the cancellation event:
// the component's test, and the cancelled mark of the portrait and landscape
// DANFE.
inline constexpr AnswerCodes kCancelledNote{kNoteCancelled, kEventRegisteredAndLinked, kCancelledOutOfTime,
                                            kCancellationEventOutOfTime};
// An answer that homologates a cancellation: the note query reads its
// cancellation result, the authorised document takes its protocol from it, and
// the simplified DANFE prints the note as cancelled.
inline constexpr AnswerCodes kCancellationHomologated{kNoteCancelled, kCancelledOutOfTime,
                                                      kCancellationEventOutOfTime};
// A note query's answer (or a synchronous batch's, read as one) that carries the
// note's protocol.
inline constexpr AnswerCodes kAnswerWithProtocol{kUseAuthorised,
                                                 kNoteCancelled,
                                                 kBatchProcessed,
                                                 kUseDenied,
                                                 kAuthorisedOutOfTime,
                                                 kCancelledOutOfTime,
                                                 kCancellationEventOutOfTime,
                                                 kDeniedIssuerIrregular,
                                                 kDeniedRecipientIrregular,
                                                 kDeniedRecipientNotEnabled};
// The use authorised (in time or out of it): the note is filed, printed and
// mailed.
inline constexpr AnswerCodes kAuthorisedUse{kUseAuthorised, kAuthorisedOutOfTime};
// A protocol that denies the note's use.
inline constexpr AnswerCodes kDeniedUse{kUseDenied, kDeniedIssuerIrregular, kDeniedRecipientIrregular,
                                        kDeniedRecipientNotEnabled};
// A note an earlier send left with the authority, taken back as denied.
inline constexpr AnswerCodes kRecoveredAsDenied{kUseDenied, kDeniedOnRecord, kDeniedIssuerIrregular,
                                                kDeniedRecipientIrregular, kDeniedRecipientNotEnabled};
// A protocol that must carry its fifteen-digit number: an authorisation or a
// denial.
inline constexpr AnswerCodes kProtocolNumberRequired{kUseAuthorised,          kUseDenied,
                                                     kAuthorisedOutOfTime,    kDeniedIssuerIrregular,
                                                     kDeniedRecipientIrregular, kDeniedRecipientNotEnabled};
// An event the authority registered: its procEventoNFe is built and filed. A
// cancellation registered past its deadline may be answered 151 or 155.
inline constexpr AnswerCodes kRegisteredEvent{kEventRegisteredAndLinked, kEventRegisteredUnlinked,
                                              kCancelledOutOfTime, kCancellationEventOutOfTime};
// The cancellation operation's answers that cancel the note.
inline constexpr AnswerCodes kCancellationAccepted{kEventRegisteredAndLinked, kCancelledOutOfTime,
                                                   kCancellationEventOutOfTime};
// The received documents' awareness event on record: registered, registered
// without a link to the note, or registered before.
inline constexpr AnswerCodes kAwarenessOnRecord{kEventRegisteredAndLinked, kEventRegisteredUnlinked,
                                                kDuplicateEvent};
// A voiding answer whose document (ProcInutNFe) is built: the numbers voided
// now or before.
inline constexpr AnswerCodes kVoidingOnRecord{kNumbersVoided, kVoidingRequestedBefore};
// The distribution service answered, with documents or without.
inline constexpr AnswerCodes kDistributionAnswered{kNoDocumentFound, kDocumentsFound};
// The registry query answered.
inline constexpr AnswerCodes kRegistryAnswered{kRegistryOneEntry, kRegistryManyEntries};
// The CSC administration answered.
inline constexpr AnswerCodes kCscAnswered{kCscQueried, kCscIssued, kCscRevoked, kCscLastSuccess};

}  // namespace velnor
