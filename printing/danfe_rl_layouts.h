#pragma once

#include "printing/kesp_nfe_danfe_rl.h"

namespace velnor {

// The DANFE layouts of the program: portrait, landscape and simplified.
TDANFeRLLayouts LayoutsDoDANFe();

}  // namespace velnor
