// E-mail of a note or of a correction letter (to be completed).

#include "shell/frm_principal.h"

namespace velnor {

void TFrmPrincipal::EmailDocument(const std::string&, const std::string&, int) {}
void TFrmPrincipal::EmailCorrectionLetter(const std::string&, const std::string&) {}
void TFrmPrincipal::PrintCorrectionLetter(const std::string&) {}

}  // namespace velnor
