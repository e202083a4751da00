/*
 * Accepts INI content either directly or through a file name and turns it into lines or a parsed
 * MemIniFile. The text is tested as content first and only then as a file name, so a string
 * holding all three INI marks is not looked up on disk.
 */
#include "fiscal/files/ini_text.h"

#include <filesystem>
#include <stdexcept>

#include "fiscal/base/kesp_exception.h"
#include "fiscal/codes/math_utils.h"
#include "platform/files/named_file.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_lines.h"
#include "platform/text/text_utils.h"
#include "platform/text/utf8.h"

namespace velnor {
namespace {

// Only the presence of the three characters counts, not their order or position.
bool IsIniContent(std::string_view text) {
  return text.find('[') != std::string_view::npos && text.find(']') != std::string_view::npos &&
         text.find('=') != std::string_view::npos;
}

// The length is counted in characters, not bytes, so 254 accented letters still pass.
bool IsPlausibleFileName(std::string_view text) {
  const bool markup = text.find('<') != std::string_view::npos && text.find('>') != std::string_view::npos;
  return !text.empty() && !markup && text::CharCount(text) < 255;
}

}  // namespace

std::vector<std::string> ReadIniLinesFromTextOrFile(std::string_view textOrFile) {
  // Escapes are resolved first, so the bytes they name go through the ANSI decoding with the rest.
  if (IsIniContent(textOrFile)) return SplitLines(DecodeAnsiBytes(DecodeHexEscapes(textOrFile)));
  if (!IsPlausibleFileName(textOrFile)) throw EKespException("String INI informada não é válida.");
  const std::string fileName(textOrFile);
  std::error_code error;
  // With the error code the test returns false instead of throwing, and a folder is reported as
  // not found too.
  if (!std::filesystem::is_regular_file(fileName, error))
    throw EKespException("Arquivo: " + fileName + " não encontrado.");
  return SplitLines(ReadTextFile(fileName));
}

void LoadIniFromTextOrFile(std::string_view textOrFile, MemIniFile& ini) {
  std::string text;
  for (const std::string& line : ReadIniLinesFromTextOrFile(textOrFile)) text += line + "\n";
  // Assigned only after reading succeeded, so `ini` keeps its earlier content when an exception is
  // raised.
  ini = MemIniFile(text);
}

}  // namespace velnor
