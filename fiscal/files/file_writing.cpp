/*
 * Writes byte strings to files, either by replacing the whole file or by appending to it, and
 * renders control bytes readably for logs. Saving and logging both go through WriteBytesToFile,
 * which settles the folder and the final name before it writes. Errors pass through to the callers
 * of the writing functions, while the log function swallows them.
 */
#include "fiscal/files/file_writing.h"

#include <array>
#include <cstring>
#include <filesystem>

#include "fiscal/files/document_environment.h"
#include "fiscal/files/environment_names.h"
#include "platform/base/errors.h"
#include "platform/base/file_faults.h"
#include "platform/files/files.h"

namespace velnor {
namespace fs = std::filesystem;

namespace {

[[noreturn]] void RaiseFileError(const std::string& what, std::string_view fileName, int error) {
  throw EFileError(what + " \"" + std::string(fileName) + "\": " + std::strerror(error));
}

// Indexed by byte value; a null entry makes RenderControlBytes fall back to the decimal form, so
// byte 4 becomes "[4]".
constexpr std::array<const char*, 32> kControlNames = {
    "[NUL]", "[SOH]", "[STX]", "[ETX]", nullptr, "[ENQ]", "[ACK]", nullptr,
    "[BS]",  "[TAB]", "[LF]",  nullptr, "[FF]",  "[CR]",  nullptr, nullptr,
    nullptr, "[WAK]", nullptr, nullptr, nullptr, "[NAK]", nullptr, nullptr,
    nullptr, nullptr, nullptr, "[ESC]", "[FS]",  "[GS]",  nullptr, nullptr,
};

}  // namespace

void SaveBytesToFile(std::string_view fileName, std::string_view data, bool createFolders) {
  WriteBytesToFile(fileName, data, false, createFolders, false);
}

void WriteBytesToFile(std::string_view fileName, std::string_view data, bool append,
                      bool createFolders, bool addLineBreak) {
  if (fileName.empty()) return;
  fs::path path{std::string(fileName)};
  std::error_code error;
  // The link itself is examined, so a link whose target is gone still counts as existing.
  const bool exists = fs::exists(fs::symlink_status(path, error));
  // This comes before the line break is added: an empty line appended to an existing log writes
  // nothing, while a new file would receive CR LF.
  if (exists && data.empty()) return;

  if (!exists && createFolders) {
    const fs::path folder = path.parent_path();
    // A bare file name has an empty parent path and needs no folder.
    if (!folder.empty() && !fs::exists(folder, error)) {
      MakeFolders(folder, error);
      if (error) RaiseFileError("Não foi possível criar a pasta", folder.string(), error.value());
    }
  }

  // A document that tells its environment is written at that environment's name.
  if (const DocumentEnvironment environment = append ? DocumentEnvironment::kUnknown : EnvironmentOf(data);
      environment != DocumentEnvironment::kUnknown)
    path = PathToFile(path, environment);

  // The environment was taken from the data alone, before a line break could be added to it.
  std::string bytes(data);
  if (addLineBreak) bytes += "\r\n";
  // Never through a link found at the name: appended under the lock of other
  // appenders, or written beside and renamed over.
  if (append && exists)
    AppendWholeLines(path, bytes, false, 0666);
  else
    ReplaceFileContent(path, bytes, 0666);
}

std::string RenderControlBytes(std::string_view data) {
  std::string out;
  out.reserve(data.size());
  for (const char c : data) {
    // Without the cast, bytes above 127 could be negative where char is signed; 0xE7 has to come
    // out as "[231]".
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte <= 126) {
      out += c;
    } else if (byte < kControlNames.size() && kControlNames[byte] != nullptr) {
      out += kControlNames[byte];
    } else {
      out += "[" + std::to_string(byte) + "]";
    }
  }
  return out;
}

void AppendLineToLog(std::string_view fileName, std::string_view data, bool showControlBytes) {
  if (fileName.empty()) return;
  try {
    // Folders are not created for a log, so a log in a missing folder is not written and the
    // caller is not told.
    WriteBytesToFile(fileName, showControlBytes ? RenderControlBytes(data) : std::string(data), true,
                     false, true);
  } catch (...) {
    // A log that cannot be written never stops the work it records.
  }
}

}  // namespace velnor
