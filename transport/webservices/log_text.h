#pragma once

// The summary an operation logs after its answer: one "label: value " line per
// field, each ended by CR LF.

#include <initializer_list>
#include <string>
#include <utility>

namespace velnor {

using LogField = std::pair<const char*, std::string>;

std::string LogText(std::initializer_list<LogField> fields);

}  // namespace velnor
