#pragma once

// A line of the file layer's count of a run (VELNOR_FILE_TRACE): "<number>
// <kind> <path>".

#include <regex>
#include <string>

namespace velnor::test {

// The operation without its number, and without what changes from run to run
// (a temporary file's or a time stamp's name, a subject's digits): "<kind> <path>".
inline std::string OperationKind(const std::string& line) {
  static const std::regex varying(R"(\.velnor-tmp-\d+-\w+|\d{3,})");
  return std::regex_replace(line.substr(line.find(' ') + 1), varying, "#");
}

// The same without its kind: the name it was made on.
inline std::string OperationName(const std::string& line) {
  const std::string kind = OperationKind(line);
  return kind.substr(kind.find(' ') + 1);
}

}  // namespace velnor::test
