#pragma once

// PDF files written straight from laid-out pages, with the fonts each run
// prepares once; pages whose text only Qt can draw faithfully are left to it.

#include <optional>
#include <string>
#include <vector>

#include "platform/report/pdf_info.h"
#include "platform/report/report.h"

namespace velnor::report {

// The PDF of the pages; none when a text of them needs Qt's shaping or a
// fallback font.
std::optional<std::string> WritePdfDocument(const std::vector<PreparedPage>& pages, const PdfInfo& info);

}  // namespace velnor::report
