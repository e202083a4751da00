#pragma once

// A fixed-width line of the send input built field by field: each text is placed
// at its position (from 1), blanks fill the gaps, and the line ends after the last
// field placed. Texts are given in UTF-8 and written in Windows-1252.

#include <string>
#include <string_view>

#include "platform/text/windows1252.h"

namespace velnor::test {

class RecordLine {
 public:
  explicit RecordLine(std::string_view type) : bytes_(type) {}

  RecordLine& At(int position, std::string_view utf8) {
    const std::string ansi = text::Utf8ToAnsi(utf8);
    const auto start = static_cast<std::size_t>(position - 1);
    if (bytes_.size() < start + ansi.size()) bytes_.resize(start + ansi.size(), ' ');
    bytes_.replace(start, ansi.size(), ansi);
    return *this;
  }
  // Blanks up to and including `position`.
  RecordLine& To(int position) {
    if (bytes_.size() < static_cast<std::size_t>(position))
      bytes_.resize(static_cast<std::size_t>(position), ' ');
    return *this;
  }

  const std::string& str() const { return bytes_; }
  operator std::string_view() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace velnor::test
