// Operation 30: the window of the documents issued to the company.

#include <exception>

#include "operations/consulta_nota_compra.h"
#include "shell/application.h"
#include "shell/frm_principal.h"
#include "shell/screens.h"

namespace velnor {

void TFrmPrincipal::ShowPurchaseNotesForm() {
  try {
    TFrmConsultaNotaCompra window(*this);
    Screens().ShowPurchaseNotes(window);
  } catch (const std::exception& e) {
    ShowError(e.what());
  }
  Application().Terminate();
}

}  // namespace velnor
