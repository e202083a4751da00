#include "operations/operation_table.h"

namespace velnor {
namespace {

using F = TFrmPrincipal;

constexpr F::OperationTable MakeOperations() {
  F::OperationTable table{};
  table[1] = &F::SendDocuments;
  table[2] = &F::QueryDocumentSituation;
  table[3] = &F::PrintDocuments;
  table[4] = &F::Configura;
  table[5] = &F::CancelDocument;
  table[6] = &F::VoidNumberRange;
  table[7] = &F::SendCorrectionLetter;
  table[8] = &F::ReprintCorrectionLetter;
  table[9] = &F::QueryServiceStatus;
  table[11] = &F::QueryProgramVersion;
  table[12] = &F::QueryCertificateExpiry;
  table[21] = &F::QueryPostalCode;
  table[22] = &F::QueryStreet;
  table[30] = &F::ShowPurchaseNotesForm;
  table[31] = &F::SendRecipientManifestations;
  return table;
}

constexpr F::OperationTable kOperations = MakeOperations();

}  // namespace

const F::OperationTable& MainFormOperations() { return kOperations; }

}  // namespace velnor
