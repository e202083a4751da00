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

void TFrmPrincipal::PrintDocuments() { EndPendingOperation("impressão"); }
void TFrmPrincipal::ReprintCorrectionLetter() {
  EndPendingOperation("reimpressão da carta de correção");
}

}  // namespace velnor
