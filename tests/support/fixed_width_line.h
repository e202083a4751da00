#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace velnor::test {

// A fixed-width line: each text written over the line from its position (from 1),
// the line filled with blanks up to it. Texts are the line's bytes.
inline std::string FixedWidthLine(
    std::initializer_list<std::pair<int, std::string_view>> parts) {
  std::string line;
  for (const auto& [position, text] : parts) {
    const std::size_t start = static_cast<std::size_t>(position - 1);
    if (line.size() < start + text.size()) line.resize(start + text.size(), ' ');
    line.replace(start, text.size(), text);
  }
  return line;
}

}  // namespace velnor::test
