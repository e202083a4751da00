#pragma once

// The lines of the NF-e TXT layout of one version, as stored (not upper-cased).

#include <span>
#include <string_view>

namespace velnor {

// "1.10", "2.00", "3.10" or "4.00", compared exactly; no lines for any other text.
std::span<const std::string_view> TxtLayoutLines(std::string_view version);

}  // namespace velnor
