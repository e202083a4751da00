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

// The staged notes are not assembled nor sent yet.
void TFrmPrincipal::SendStagedNotes() { EndPendingOperation("envio de notas"); }
void TFrmPrincipal::PrintDocuments() { EndPendingOperation("impressão"); }
void TFrmPrincipal::ReprintCorrectionLetter() {
  EndPendingOperation("reimpressão da carta de correção");
}
void TFrmPrincipal::ShowPurchaseNotesForm() { EndPendingOperation("notas de compra"); }

// The settings screen: it ends the run when closed.
void TFrmPrincipal::ShowSettingsScreen() { EndPendingOperation("tela de configurações"); }
// The certificate picker: the store is read as the picker reads it (its errors
// reach the caller) and the answer is that of a cancelled picker.
std::string TFrmPrincipal::SelecionaCertificado() {
  KespNFe1.SSL().LerCertificadosStore();
  return {};
}

}  // namespace velnor
