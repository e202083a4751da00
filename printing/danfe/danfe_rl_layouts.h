#pragma once

// The built-in report layouts of the DANFE and its event and voiding forms.

#include "printing/danfe/kesp_nfe_danfe_rl.h"

namespace velnor {

// The report layouts of the program: the DANFE in portrait, landscape and
// simplified form, the event report and the voiding report.
TDANFeRLLayouts LayoutsDoDANFe();

}  // namespace velnor
