#include "fiscal/xml/ini_text.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "fiscal/codes/math_utils.h"
#include "fiscal/validators/text_utils.h"
#include "platform/errors.h"
#include "platform/text/string_basics.h"
#include "platform/text/utf8.h"

namespace velnor {
namespace {

// Lines split at CR LF, LF or CR; a final line break adds no empty line.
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
    from = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

bool IsIniContent(std::string_view text) {
  return text.find('[') != std::string_view::npos && text.find(']') != std::string_view::npos &&
         text.find('=') != std::string_view::npos;
}

bool IsPlausibleFileName(std::string_view text) {
  const bool markup = text.find('<') != std::string_view::npos && text.find('>') != std::string_view::npos;
  return !text.empty() && !markup && text::CharCount(text) < 255;
}

std::string ReadFileText(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw EFileError("Erro ao ler o arquivo \"" + fileName + "\".");
  constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
  if (std::string_view(bytes).starts_with(kUtf8Bom)) return bytes.substr(kUtf8Bom.size());
  return DecodeAnsiBytes(bytes);
}

}  // namespace

std::vector<std::string> ReadIniLinesFromTextOrFile(std::string_view textOrFile) {
  if (IsIniContent(textOrFile)) return SplitLines(DecodeAnsiBytes(DecodeHexEscapes(textOrFile)));
  if (!IsPlausibleFileName(textOrFile)) throw std::runtime_error("String INI informada não é válida.");
  const std::string fileName(textOrFile);
  std::error_code error;
  if (!std::filesystem::is_regular_file(fileName, error))
    throw std::runtime_error("Arquivo: " + fileName + " não encontrado.");
  return SplitLines(ReadFileText(fileName));
}

void LoadIniFromTextOrFile(std::string_view textOrFile, MemIniFile& ini) {
  std::string text;
  for (const std::string& line : ReadIniLinesFromTextOrFile(textOrFile)) text += line + "\n";
  ini = MemIniFile(text);
}

}  // namespace velnor
