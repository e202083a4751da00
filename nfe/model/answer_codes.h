#pragma once

// The authority's answer codes (cStat) the program acts on, and every set of
// them a reader, an operation or a form tests a code against. Sets that share
// codes differ on purpose: each serves the one test its name says.

#include <array>
#include <cstddef>
#include <string_view>

namespace velnor {

inline constexpr int kUseAuthorised = 100;
inline constexpr int kNoteCancelled = 101;
inline constexpr int kNumbersVoided = 102;
inline constexpr int kBatchReceived = 103;
inline constexpr int kBatchProcessed = 104;
inline constexpr int kBatchInProcessing = 105;
inline constexpr int kServiceInOperation = 107;
inline constexpr int kUseDenied = 110;
inline constexpr int kEventBatchProcessed = 128;
inline constexpr int kDocumentClosed = 132;
inline constexpr int kEventRegisteredAndLinked = 135;
inline constexpr int kNoDocumentFound = 137;
inline constexpr int kDocumentsFound = 138;
inline constexpr int kDuplicateNote = 204;
inline constexpr int kNoteNotHeld = 217;
inline constexpr int kDuplicateEvent = 573;
inline constexpr int kExcessiveUse = 656;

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
inline constexpr AnswerCodes kProcessedNote{100, 110, 150, 301, 302, 303};
// A note cancelled, by the cancellation service or by the cancellation event:
// the component's test, and the cancelled mark of the portrait and landscape
// DANFE.
inline constexpr AnswerCodes kCancelledNote{101, 135, 151, 155};
// An answer that homologates a cancellation: the note query reads its
// cancellation result, the authorised document takes its protocol from it, and
// the simplified DANFE prints the note as cancelled.
inline constexpr AnswerCodes kCancellationHomologated{101, 151, 155};
// A note query's answer (or a synchronous batch's, read as one) that carries the
// note's protocol.
inline constexpr AnswerCodes kAnswerWithProtocol{100, 101, 104, 110, 150, 151, 155, 301, 302, 303};
// The use authorised (150: out of time): the note is filed, printed and mailed.
inline constexpr AnswerCodes kAuthorisedUse{100, 150};
// A queried note filed as denied in the archive.
inline constexpr AnswerCodes kFiledAsDenied{205, 301, 302};
// A note the portrait DANFE marks as denied.
inline constexpr AnswerCodes kPrintedAsDenied{110, 205, 301, 302};
// A note an earlier send left with the authority, taken back as denied.
inline constexpr AnswerCodes kRecoveredAsDenied{110, 205, 301, 302, 303};
// A protocol that must carry its fifteen-digit number.
inline constexpr AnswerCodes kProtocolNumberRequired{100, 110, 150, 301, 302};
// Statuses the simplified DANFE marks by texts of its own; it prints the reason
// of any other.
inline constexpr AnswerCodes kMarkedOnSimplifiedDanfe{100, 101, 110, 151, 155};
// An event the authority registered: its procEventoNFe is built and filed.
inline constexpr AnswerCodes kRegisteredEvent{135, 136, 155};
// The cancellation operation's answers that cancel the note.
inline constexpr AnswerCodes kCancellationAccepted{135, 151, 155};
// The received documents' awareness event on record: registered, registered
// without a link to the note, or registered before.
inline constexpr AnswerCodes kAwarenessOnRecord{135, 136, 573};
// A voiding answer whose document (ProcInutNFe) is built: the numbers voided
// now (102) or before (563).
inline constexpr AnswerCodes kVoidingOnRecord{102, 563};
// The distribution service answered, with documents or without.
inline constexpr AnswerCodes kDistributionAnswered{137, 138};
// The registry query answered.
inline constexpr AnswerCodes kRegistryAnswered{111, 112};
// The CSC administration answered.
inline constexpr AnswerCodes kCscAnswered{150, 151, 152, 153};

}  // namespace velnor
