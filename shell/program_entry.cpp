#include "shell/program_entry.h"

#include <exception>

#include "shell/frm_principal.h"

namespace velnor {

int RunProgram(std::vector<std::string> arguments) {
  TFrmPrincipal form(std::move(arguments));
  try {
    form.FormCreate();
  } catch (const std::exception& e) {
    form.ReportUncaughtError(e.what());
    return 1;
  } catch (...) {
    form.ReportUncaughtError("erro desconhecido");
    return 1;
  }
  return 0;
}

}  // namespace velnor
