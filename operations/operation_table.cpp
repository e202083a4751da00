#include "operations/operation_table.h"

#include "operations/print_documents.h"
#include "operations/send_documents.h"
#include "operations/show_purchase_notes.h"

namespace velnor {
namespace {

using F = TFrmPrincipal;

constexpr F::OperationTable MakeOperations() {
  F::OperationTable table{};
  table[1] = {"SendDocuments", [](F& f) { SendDocuments(f.Run, f.Txt, f.Engine, f.SettingsScreen, f.Printing); }};
  table[2] = {"QueryDocumentSituation", [](F& f) { f.QueryDocumentSituation(); }};
  table[3] = {"PrintDocuments", [](F& f) { PrintDocuments(f.Run, f.Txt, f.Choices, f.Printing); }};
  table[4] = {"Configura", [](F& f) { f.Screen.Configura(); }};
  table[5] = {"CancelDocument", [](F& f) { f.CancelDocument(); }};
  table[6] = {"VoidNumberRange", [](F& f) { f.VoidNumberRange(); }};
  table[7] = {"SendCorrectionLetter", [](F& f) { f.SendCorrectionLetter(); }};
  table[8] = {"ReprintCorrectionLetter", [](F& f) { f.ReprintCorrectionLetter(); }};
  table[9] = {"QueryServiceStatus", [](F& f) { f.QueryServiceStatus(); }};
  table[11] = {"QueryProgramVersion", [](F& f) { f.QueryProgramVersion(); }};
  table[12] = {"QueryCertificateExpiry", [](F& f) { f.QueryCertificateExpiry(); }};
  table[21] = {"QueryPostalCode", [](F& f) { f.QueryPostalCode(); }};
  table[22] = {"QueryStreet", [](F& f) { f.QueryStreet(); }};
  table[30] = {"ShowPurchaseNotesForm", [](F& f) {
    ShowPurchaseNotesForm(f.Run, f.Engine, f.SettingsScreen, f.Choices, [&f] { f.Screen.Configura(); });
  }};
  table[31] = {"SendRecipientManifestations", [](F& f) { f.SendRecipientManifestations(); }};
  return table;
}

constexpr F::OperationTable kOperations = MakeOperations();

}  // namespace

const F::OperationTable& MainFormOperations() { return kOperations; }

}  // namespace velnor
