/*
 * Brings an input file's bytes to Windows-1252 in a single pass and reports what was lost on the
 * way. ReadInputFile runs the whole path of read, conversion and warning, while ReadInputText
 * stops before the warning and leaves the line list to its caller. That list is the one thing the
 * steps share: the conversion appends to it without clearing it, so it should arrive empty.
 */
#include "shell/txt/input_file_text.h"

#include <algorithm>
#include <cerrno>

#include "platform/base/errors.h"
#include "platform/base/warnings.h"
#include "platform/files/named_file.h"
#include "platform/text/utf8.h"
#include "platform/text/windows1252.h"

namespace velnor {
namespace {

// Lines named in the log line; the rest are counted.
constexpr std::size_t kLinesNamed = 10;

bool HasByteAbove127(std::string_view bytes) { return text::AsciiRun(bytes, 0) < bytes.size(); }

std::string LineList(const std::vector<int>& lines) {
  std::string list;
  for (std::size_t i = 0; i < lines.size() && i < kLinesNamed; ++i)
    list += (i == 0 ? "" : ", ") + std::to_string(lines[i]);
  // With 13 lines, ten are named and the text ends in " e mais 3".
  if (lines.size() > kLinesNamed) list += " e mais " + std::to_string(lines.size() - kLinesNamed);
  return list;
}

}  // namespace

std::optional<std::string> ReadInputFileBytes(const std::string& path) {
  return ReadNamedFile(path, kInputFileLimit, kInputFileWhat);
}

std::string InputBytesAsAnsi(std::string bytes, std::vector<int>& unmappedLines) {
  // ASCII is the same in both encodings. A lone 0xE9 before a plain letter is not valid UTF-8, so
  // such a text stays as it is.
  if (!HasByteAbove127(bytes) || !text::IsValidUtf8(bytes)) return bytes;
  std::string_view utf8 = bytes;
  if (utf8.starts_with(kByteOrderMark)) utf8.remove_prefix(kByteOrderMark.size());
  std::string ansi;
  ansi.reserve(utf8.size());
  int line = 1;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const std::size_t ascii = text::AsciiRun(utf8, pos);
    const std::string_view run = utf8.substr(pos, ascii);
    line += static_cast<int>(std::count(run.begin(), run.end(), '\n'));
    ansi.append(run);
    pos += ascii;
    // The run may have reached the end, and NextChar needs a character at `pos`, which it moves
    // forward.
    if (pos >= utf8.size()) break;
    const int byte = text::CharToAnsiByte(text::NextChar(utf8, pos));
    if (byte >= 0) {
      ansi += static_cast<char>(byte);
      continue;
    }
    ansi += text::kAnsiDefaultChar;
    // Lines come in ascending order, so comparing with the last one is enough to avoid repeats.
    if (unmappedLines.empty() || unmappedLines.back() != line) unmappedLines.push_back(line);
  }
  return ansi;
}

std::optional<std::string> ReadInputText(const std::string& path, std::vector<int>& unmappedLines) {
  std::optional<std::string> bytes = ReadInputFileBytes(path);
  if (!bytes) return std::nullopt;
  return InputBytesAsAnsi(std::move(*bytes), unmappedLines);
}

void WarnUnmappedLines(const std::string& path, const std::vector<int>& unmappedLines) {
  if (unmappedLines.empty()) return;
  LogWarning("Arquivo de entrada \"" + path + "\" em UTF-8: caracteres sem equivalente em Windows-1252 " +
             "trocados por \"?\" na(s) linha(s) " + LineList(unmappedLines));
}

std::string ReadInputFile(const std::string& path) {
  std::vector<int> unmapped;
  std::optional<std::string> text = ReadInputText(path, unmapped);
  // An empty result means the file does not exist, hence ENOENT.
  if (!text) throw EFileError(FileErrorMessage("abrir", path, ENOENT));
  WarnUnmappedLines(path, unmapped);
  return std::move(*text);
}

}  // namespace velnor
