// The dispatch table of the main form: each operation code's function, given
// the form's parts it uses, and the code's facts that start-up reads, among
// them the records its input holds.

#include "operations/operation_table.h"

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

// An operation that runs once the settings are loaded into the screen's fields.
template <void (*kOperation)(RunContext&, NfeEngine&, const SettingsScreenFields&, const NoteChoices&)>
void AfterConfigura(F& f) {
  f.Screen.Configura();
  kOperation(f.Run, f.Engine, f.SettingsScreen, f.Choices);
}

// Each code's operation, and what start-up does for the code before it runs
// (by default: it answers in the return file, nothing more).
constexpr F::OperationTable MakeOperations() {
  F::OperationTable table{};
  table[1] = {.name = "SendDocuments",
              .run = [](F& f) { SendDocuments(f.Run, f.Txt, f.Engine, f.SettingsScreen, f.Printing); },
              .checksReturnFolder = true,
              .writesJournal = true,
              .input = kSendInput};
  table[2] = {.name = "QueryDocumentSituation",
              .run = [](F& f) {
                QueryDocumentSituation(f.Run, f.Txt, f.Engine, f.SettingsScreen, f.Choices, f.Printing);
              },
              .checksReturnFolder = true,
              .writesJournal = true,
              .input = kQueryInput};
  table[3] = {.name = "PrintDocuments",
              .run = [](F& f) { PrintDocuments(f.Run, f.Txt, f.Choices, f.Printing); },
              .input = kPrintInput};
  table[4] = {.name = "Configura",
              .run = [](F& f) { f.Screen.Configura(); },
              .showsSettingsScreenFirst = true,
              .answersInReturnFile = false};
  table[5] = {.name = "CancelDocument",
              .run = [](F& f) { CancelDocument(f.Run, f.Txt, f.Engine, f.SettingsScreen, f.Choices); },
              .writesJournal = true,
              .input = kCancelInput};
  table[6] = {.name = "VoidNumberRange",
              .run = [](F& f) { VoidNumberRange(f.Run, f.Txt, f.Engine, f.SettingsScreen, f.Choices); },
              .writesJournal = true,
              .input = kVoidingInput};
  table[7] = {.name = "SendCorrectionLetter",
              .run = [](F& f) {
                SendCorrectionLetter(f.Run, f.Txt, f.Engine, f.SettingsScreen, f.Choices, f.Printing);
              },
              .input = kCorrectionInput};
  table[8] = {.name = "ReprintCorrectionLetter",
              .run = [](F& f) { ReprintCorrectionLetter(f.Run, f.Txt, f.Choices, f.Printing); },
              .input = kLetterReprintInput};
  table[9] = {.name = "QueryServiceStatus", .run = AfterConfigura<QueryServiceStatus>};
  table[11] = {.name = "QueryProgramVersion", .run = AfterConfigura<QueryProgramVersion>};
  table[12] = {.name = "QueryCertificateExpiry", .run = AfterConfigura<QueryCertificateExpiry>};
  table[21] = {.name = "QueryPostalCode", .run = AfterConfigura<QueryPostalCode>, .input = kPostalCodeInput};
  table[22] = {.name = "QueryStreet", .run = AfterConfigura<QueryStreet>, .input = kStreetRecords};
  table[30] = {.name = "ShowPurchaseNotesForm",
               .run = [](F& f) {
                 ShowPurchaseNotesForm(f.Run, f.Engine, f.SettingsScreen, f.Choices, [&f] { f.Screen.Configura(); });
               },
               .answersInReturnFile = false,
               .input = kRecipientInput};
  table[31] = {.name = "SendRecipientManifestations",
               .run = AfterConfigura<SendRecipientManifestations>,
               .input = kManifestationInput};
  return table;
}

constexpr F::OperationTable kOperations = MakeOperations();

}  // namespace

const F::OperationTable& MainFormOperations() { return kOperations; }

}  // namespace velnor
