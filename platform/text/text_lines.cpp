/*
 * Splits text at line breaks, joins lines with CR LF, and decodes raw bytes to UTF-8 text, letting
 * a leading byte-order mark choose the encoding.
 */
#include "platform/text/text_lines.h"

#include "platform/text/text_utils.h"

namespace velnor {
namespace {
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
}  // namespace

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", from);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(from));
      break;
    }
    lines.emplace_back(text.substr(from, end - from));
    // CR LF is skipped as one break, so "a\r\nb" gives no empty line between "a" and "b". compare
    // clips at the end of the text, so a final lone CR advances by one.
    from = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

bool HasUtf8ByteOrderMark(std::string_view bytes) { return bytes.starts_with(kUtf8Bom); }

std::string DecodeTextBytes(std::string_view bytes) {
  if (HasUtf8ByteOrderMark(bytes)) return std::string(bytes.substr(kUtf8Bom.size()));
  return DecodeAnsiBytes(bytes);
}

}  // namespace velnor
