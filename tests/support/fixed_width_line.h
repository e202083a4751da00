#pragma once

#include <string>
#include <string_view>

#include "platform/text/windows1252.h"

namespace velnor::test {

// A line of a fixed-width input built field by field: each value (UTF-8) is
// written as Windows-1252 bytes at its position (from 1), blanks fill the gaps.
class FixedWidthLine {
 public:
  explicit FixedWidthLine(std::string_view start) : bytes_(text::Utf8ToAnsi(start)) {}

  FixedWidthLine& At(int position, std::string_view value) {
    const std::string ansi = text::Utf8ToAnsi(value);
    const auto start = static_cast<std::size_t>(position - 1);
    if (bytes_.size() < start + ansi.size()) bytes_.resize(start + ansi.size(), ' ');
    bytes_.replace(start, ansi.size(), ansi);
    return *this;
  }
  // Blanks up to `length` bytes (a longer line stays whole).
  FixedWidthLine& PadTo(int length) {
    if (bytes_.size() < static_cast<std::size_t>(length)) bytes_.resize(length, ' ');
    return *this;
  }
  // The line cut after `length` bytes.
  FixedWidthLine& CutAt(int length) {
    if (bytes_.size() > static_cast<std::size_t>(length)) bytes_.resize(length);
    return *this;
  }

  const std::string& Bytes() const { return bytes_; }
  operator std::string() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace velnor::test
