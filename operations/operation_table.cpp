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

namespace velnor {
namespace {

using F = TFrmPrincipal;

// An operation that runs once the settings are loaded into the screen's fields.
template <void (*kOperation)(RunContext&, NfeEngine&, const SettingsScreenFields&, const NoteChoices&)>
void AfterConfigura(F& f) {
  f.Screen.Configura();
  kOperation(f.Run, f.Engine, f.SettingsScreen, f.Choices);
}

constexpr F::OperationTable MakeOperations() {
  F::OperationTable table{};
  table[1] = {"SendDocuments", [](F& f) { SendDocuments(f.Run, f.Txt, f.Engine, f.SettingsScreen, f.Printing); }};
  table[2] = {"QueryDocumentSituation",
              [](F& f) { QueryDocumentSituation(f.Run, f.Txt, f.Engine, f.SettingsScreen, f.Choices, f.Printing); }};
  table[3] = {"PrintDocuments", [](F& f) { PrintDocuments(f.Run, f.Txt, f.Choices, f.Printing); }};
  table[4] = {"Configura", [](F& f) { f.Screen.Configura(); }};
  table[5] = {"CancelDocument", [](F& f) { CancelDocument(f.Run, f.Txt, f.Engine, f.SettingsScreen, f.Choices); }};
  table[6] = {"VoidNumberRange", [](F& f) { VoidNumberRange(f.Run, f.Txt, f.Engine, f.SettingsScreen, f.Choices); }};
  table[7] = {"SendCorrectionLetter",
              [](F& f) { SendCorrectionLetter(f.Run, f.Txt, f.Engine, f.SettingsScreen, f.Choices, f.Printing); }};
  table[8] = {"ReprintCorrectionLetter", [](F& f) { ReprintCorrectionLetter(f.Run, f.Txt, f.Choices, f.Printing); }};
  table[9] = {"QueryServiceStatus", AfterConfigura<QueryServiceStatus>};
  table[11] = {"QueryProgramVersion", AfterConfigura<QueryProgramVersion>};
  table[12] = {"QueryCertificateExpiry", AfterConfigura<QueryCertificateExpiry>};
  table[21] = {"QueryPostalCode", AfterConfigura<QueryPostalCode>};
  table[22] = {"QueryStreet", AfterConfigura<QueryStreet>};
  table[30] = {"ShowPurchaseNotesForm", [](F& f) {
    ShowPurchaseNotesForm(f.Run, f.Engine, f.SettingsScreen, f.Choices, [&f] { f.Screen.Configura(); });
  }};
  table[31] = {"SendRecipientManifestations", AfterConfigura<SendRecipientManifestations>};
  return table;
}

constexpr F::OperationTable kOperations = MakeOperations();

}  // namespace

const F::OperationTable& MainFormOperations() { return kOperations; }

}  // namespace velnor
