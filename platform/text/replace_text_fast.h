#pragma once

// Replacing a pattern in a text, once or everywhere, with or without letter case.

#include <string>
#include <string_view>

namespace velnor {

enum TReplaceFlag : unsigned { rfReplaceAll = 1u << 0, rfIgnoreCase = 1u << 1 };
using TReplaceFlags = unsigned;

// Replaces the first occurrence of `oldPattern` (every one with rfReplaceAll,
// non-overlapping, left to right), ignoring letter case with rfIgnoreCase. The
// match positions are collected first and the result is built in one allocation;
// text outside the matches keeps its case. An empty pattern never matches.
std::string ReplaceTextFast(std::string_view text, std::string_view oldPattern,
                            std::string_view newPattern, TReplaceFlags flags);

}  // namespace velnor
