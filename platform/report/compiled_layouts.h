#pragma once

// Layouts compiled into the program as JSON text: each text is read once per
// process, however often it is asked for.

#include <string_view>

#include "platform/report/layout_json.h"

namespace velnor::report {

// The layout of the text, read on first use; keyed by the text's address, so
// the text must live as long as the process (as compiled-in texts do).
const ReportLayout& CompiledLayout(std::string_view text, const LayoutResolver& resolver = {});

}  // namespace velnor::report
