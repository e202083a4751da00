/*
 * Walks the bytes once, looking one ahead so that a two-byte break or control gives a single
 * blank, and copies the rest unchanged.
 */
#include "platform/text/single_line.h"

namespace velnor::text {

std::string SingleLine(std::string_view value) {
  std::string line;
  line.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    const auto c = static_cast<unsigned char>(value[i]);
    // Past the end this is 0, which completes neither pair.
    const auto next = i + 1 < value.size() ? static_cast<unsigned char>(value[i + 1]) : 0u;
    if (c == '\r' && next == '\n') {
      ++i;  // CR LF is one line break
    } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
      ++i;  // U+0080 to U+009F
    } else if (c >= 0x20 && c != 0x7F) {
      line += value[i];
      continue;
    }
    line += ' ';
  }
  return line;
}

}  // namespace velnor::text
