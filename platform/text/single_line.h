#pragma once

// Outside values made into one line of a line-based file.

#include <string>
#include <string_view>

namespace velnor::text {

// A value from outside as one line of a line-based file: each line break (CR
// LF, a bare CR or a bare LF) and every other control character (C0, DEL, and
// C1 written in UTF-8) becomes one blank, so that the value adds no line and
// no control to what holds it.
std::string SingleLine(std::string_view value);

}  // namespace velnor::text
