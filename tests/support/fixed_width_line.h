#pragma once

// Building lines of fixed-width input field by field, for tests.

#include <initializer_list>
#include <string>
#include <utility>
#include <string_view>

#include "platform/text/windows1252.h"

namespace velnor::test {

// Writes `bytes` over `line` from `position` (from 1), blanks filling any gap.
inline void PlaceAt(std::string& line, int position, std::string_view bytes) {
  const auto start = static_cast<std::size_t>(position - 1);
  if (line.size() < start + bytes.size()) line.resize(start + bytes.size(), ' ');
  line.replace(start, bytes.size(), bytes);
}

// A line of the fields given as bytes, each at its position.
inline std::string LineOfFields(std::initializer_list<std::pair<int, std::string_view>> fields) {
  std::string line;
  for (const auto& [position, bytes] : fields) PlaceAt(line, position, bytes);
  return line;
}

// A line of a fixed-width input built field by field: each value (UTF-8) is
// written as Windows-1252 bytes at its position (from 1), blanks fill the gaps.
class FixedWidthLine {
 public:
  explicit FixedWidthLine(std::string_view start) : bytes_(text::Utf8ToAnsi(start)) {}

  FixedWidthLine& At(int position, std::string_view value) {
    PlaceAt(bytes_, position, text::Utf8ToAnsi(value));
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
  operator std::string_view() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace velnor::test
