#pragma once

// The main form's operations by code, as the program dispatches them.

#include "shell/frm_principal.h"

namespace velnor {

const TFrmPrincipal::OperationTable& MainFormOperations();

}  // namespace velnor
