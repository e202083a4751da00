// The dispatch table of the main form: each operation code's function, given
// the form's parts it uses, and the code's facts that start-up reads, among
// them the records its input holds.

#include "operations/operation_table.h"

#include <type_traits>

#include "operations/cancel_document.h"
#include "operations/postal_code_queries.h"
#include "operations/print_documents.h"
#include "operations/query_document_situation.h"
#include "operations/recipient_manifestations.h"
#include "operations/reprint_correction_letter.h"
#include "operations/send_correction_letter.h"
#include "operations/send_documents.h"
#include "operations/service_queries.h"
#include "operations/show_purchase_notes.h"
#include "operations/void_number_range.h"
#include "shell/txt/input_records.h"

namespace velnor {
namespace {

using F = TFrmPrincipal;

// The form's part that an operation's parameter of each type is given.
RunContext& Part(F& f, std::type_identity<RunContext>) { return f.Run; }
TxtReader& Part(F& f, std::type_identity<TxtReader>) { return f.Txt; }
NfeEngine& Part(F& f, std::type_identity<NfeEngine>) { return f.Engine; }
const SettingsScreenFields& Part(F& f, std::type_identity<SettingsScreenFields>) { return f.SettingsScreen; }
NoteChoices& Part(F& f, std::type_identity<NoteChoices>) { return f.Choices; }
PrintingSession& Part(F& f, std::type_identity<PrintingSession>) { return f.Printing; }
F& Part(F& f, std::type_identity<F>) { return f; }

template <typename... Parts>
void CallWithParts(F& f, void (*operation)(Parts...)) {
  operation(Part(f, std::type_identity<std::remove_cvref_t<Parts>>{})...);
}

// Whether the operation is given the engine: then it may call the authority.
template <typename... Parts>
constexpr bool GivenEngine(void (*)(Parts...)) {
  return (std::is_same_v<std::remove_cvref_t<Parts>, NfeEngine> || ...);
}

// When an operation runs: at once, or once the settings are loaded into the
// screen's fields.
enum class Start { kAtOnce, kAfterConfigura };

template <auto kOperation, Start kStart>
void RunOperation(F& f) {
  if constexpr (kStart == Start::kAfterConfigura) f.Screen.Configura();
  CallWithParts(f, kOperation);
}

// The row of an operation: `row` with what runs it, and whether it calls the
// authority, from the operation's own parameters.
template <auto kOperation, Start kStart = Start::kAtOnce>
constexpr F::Operation Row(F::Operation row) {
  row.run = RunOperation<kOperation, kStart>;
  row.callsAuthority = GivenEngine(kOperation);
  return row;
}

constexpr Start kAfterConfigura = Start::kAfterConfigura;

// The code 30 window, given how to load the settings into the screen's fields
// (the form itself).
void ShowPurchaseNotes(RunContext& run, NfeEngine& engine, const SettingsScreenFields& screen,
                       const NoteChoices& choices, F& f) {
  ShowPurchaseNotesForm(run, engine, screen, choices, [&f] { f.Screen.Configura(); });
}
// Each code's operation, and what start-up does for the code before it runs
// (by default: it answers in the return file, nothing more).
constexpr F::OperationTable MakeOperations() {
  F::OperationTable table{};
  table[1] = Row<SendDocuments>({.name = "SendDocuments", .writesJournal = true, .input = kSendInput});
  table[2] = Row<QueryDocumentSituation>({.name = "QueryDocumentSituation", .writesJournal = true, .input = kQueryInput});
  table[3] = Row<PrintDocuments>({.name = "PrintDocuments", .input = kPrintInput});
  table[4] = {.name = "Configura",
              .run = [](F& f) { f.Screen.Configura(); },
              .showsSettingsScreenFirst = true,
              .answersInReturnFile = false};
  table[5] = Row<CancelDocument>({.name = "CancelDocument", .writesJournal = true, .input = kCancelInput});
  table[6] = Row<VoidNumberRange>({.name = "VoidNumberRange", .writesJournal = true, .input = kVoidingInput});
  table[7] = Row<SendCorrectionLetter>({.name = "SendCorrectionLetter", .input = kCorrectionInput});
  table[8] = Row<ReprintCorrectionLetter>({.name = "ReprintCorrectionLetter", .input = kLetterReprintInput});
  table[9] = Row<QueryServiceStatus, kAfterConfigura>({.name = "QueryServiceStatus"});
  table[11] = Row<QueryProgramVersion, kAfterConfigura>({.name = "QueryProgramVersion"});
  table[12] = Row<QueryCertificateExpiry, kAfterConfigura>({.name = "QueryCertificateExpiry"});
  table[21] = Row<QueryPostalCode, kAfterConfigura>({.name = "QueryPostalCode", .input = kPostalCodeInput});
  table[22] = Row<QueryStreet, kAfterConfigura>({.name = "QueryStreet", .input = kStreetRecords});
  table[30] = Row<ShowPurchaseNotes>(
      {.name = "ShowPurchaseNotesForm", .answersInReturnFile = false, .input = kRecipientInput});
  table[31] = Row<SendRecipientManifestations, kAfterConfigura>(
      {.name = "SendRecipientManifestations", .input = kManifestationInput});
  return table;
}

constexpr F::OperationTable kOperations = MakeOperations();

}  // namespace

const F::OperationTable& MainFormOperations() { return kOperations; }

}  // namespace velnor
