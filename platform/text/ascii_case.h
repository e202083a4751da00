#pragma once

namespace velnor::text {

// Upper case of the ASCII letters a-z alone; every other byte kept.
inline char AsciiUpperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace velnor::text
