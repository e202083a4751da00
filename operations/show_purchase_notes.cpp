// Operation 30: the window of the documents issued to the company.

#include "operations/show_purchase_notes.h"

#include <exception>

#include "operations/frm_consulta_nota_compra.h"
#include "shell/application.h"
#include "shell/run_context.h"
#include "shell/screens.h"

namespace velnor {

// The window is built inside the try, so a std::exception from its constructor is shown just like
// one raised while it is open.
void ShowPurchaseNotesForm(RunContext& run, NfeEngine& engine, const SettingsScreenFields& screen,
                           const NoteChoices& choices, const std::function<void()>& configura) {
  try {
    TFrmConsultaNotaCompra window(run, engine, screen, choices, configura);
    Screens().ShowPurchaseNotes(window);
  } catch (const std::exception& e) {
    ShowError(e.what());
  }
  // Reached after the window returns and after a shown error alike.
  run.Application().Terminate();
}

}  // namespace velnor
