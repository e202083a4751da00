#pragma once

// Splitting a text of CR LF lines, for tests of files written so.

#include <string>
#include <vector>

namespace velnor::test {

// The lines of a text whose lines end with CR LF; a last line without its end
// is left out.
inline std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

}  // namespace velnor::test
