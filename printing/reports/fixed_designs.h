#pragma once

// The page designs of the fixed forms, in the layout file format
// (printing/designs/), compiled in. C++ keeps only the handlers that fill
// and size their bands.

#include <string_view>

#include "platform/report/report_model.h"

namespace velnor {

// The design of that name, read on its first use in the process: the
// portrait, landscape and simplified DANFE ("danfe_retrato", "danfe_paisagem",
// "danfe_simplificado"), the event and voiding reports ("evento_retrato",
// "inutilizacao_retrato") and the DANFCe's sale and cancellation receipts and
// A4 page ("danfce_venda", "danfce_cancelamento", "danfce_a4").
const report::ReportLayout& FixedDesign(std::string_view name);
// The design's JSON text as compiled in; empty for a name it does not know.
std::string_view FixedDesignText(std::string_view name);

}  // namespace velnor
