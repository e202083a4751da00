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

// The same lines with a last line without its end kept: an answer's lines,
// however its writer ended it.
inline std::vector<std::string> AnswerLines(const std::string& text) {
  std::vector<std::string> lines = CrLfLines(text);
  const std::size_t end = text.rfind("\r\n");
  const std::size_t start = end == std::string::npos ? 0 : end + 2;
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

}  // namespace velnor::test
