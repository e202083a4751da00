#pragma once

// Opening a report's layout file for design.

#include <string>
#include <string_view>

namespace velnor {

// The design action of a layout: a missing template file gets the built-in
// layout of `reportName`; then the file opens in the desktop's editor.
void DesignLayout(const std::string& file, std::string_view reportName);

}  // namespace velnor
