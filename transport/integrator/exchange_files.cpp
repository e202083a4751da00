/*
 * Gives the default folders and converts between text and file bytes, with one test, the UTF-8
 * declaration, choosing the encoding in both directions.
 */
#include "transport/integrator/exchange_files.h"

#include <exception>
#include <filesystem>

#include "platform/base/user_data_folder.h"
#include "platform/files/files.h"
#include "platform/text/text_utils.h"
#include "platform/text/windows1252.h"
#include "platform/xml/xml_declaration.h"

namespace velnor {

std::string DefaultIntegratorFolder(std::string_view name) {
  // The closing slash is needed because file names are appended to the folder as plain text.
  return (UserDataFolder() / "integrador" / std::string(name)).string() + "/";
}

bool WriteExchangeFile(const std::string& path, std::string_view text) {
  const std::string bytes = IsXmlDeclaredUtf8(text) ? std::string(text) : text::Utf8ToAnsi(text);
  try {
    // Only a failure of the write itself becomes false; the conversion runs before the try.
    ReplaceFileContent(path, bytes);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::string AnswerFileText(std::string_view bytes) {
  return IsXmlDeclaredUtf8(bytes) ? DecodeUtf8OrAnsi(bytes) : text::AnsiToUtf8(bytes);
}

}  // namespace velnor
