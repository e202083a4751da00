// Methods of the main form whose subsystems are not built yet. Each ends the run
// the way the dispatch expects; as a subsystem lands, its definition moves out of
// this file into the subsystem's folder.

#include <iostream>
#include <string_view>

#include "shell/application.h"
#include "shell/frm_principal.h"

namespace velnor {
namespace {

void EndPendingOperation(std::string_view operation) {
  std::cerr << "Operação ainda não disponível nesta versão: " << operation << '\n' << std::flush;
  Application().Terminate();
}

}  // namespace

void TFrmPrincipal::QueryDocumentSituation() { EndPendingOperation("consulta de nota"); }
void TFrmPrincipal::PrintDocuments() { EndPendingOperation("impressão"); }
void TFrmPrincipal::CancelDocument() { EndPendingOperation("cancelamento"); }
void TFrmPrincipal::VoidNumberRange() { EndPendingOperation("inutilização de numeração"); }
void TFrmPrincipal::SendCorrectionLetter() { EndPendingOperation("carta de correção"); }
void TFrmPrincipal::ReprintCorrectionLetter() {
  EndPendingOperation("reimpressão da carta de correção");
}
void TFrmPrincipal::QueryPostalCode() { EndPendingOperation("consulta de CEP"); }
void TFrmPrincipal::QueryStreet() { EndPendingOperation("consulta de logradouro"); }
void TFrmPrincipal::SendRecipientManifestations() {
  EndPendingOperation("manifestação do destinatário");
}

}  // namespace velnor
