/*
 * Writes byte strings to files under an exclusive lock and makes control bytes readable for logs.
 * SaveBytesToFile replaces a file and AppendLineToLog adds a line; both go through
 * WriteBytesToFile, which opens, locks, truncates if needed, writes and closes in that order. A
 * failed open, lock or write raises EFileError, which only AppendLineToLog swallows.
 */
#include "fiscal/xml/file_writing.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/errors.h"
#include "platform/file_descriptor.h"

namespace velnor {
namespace fs = std::filesystem;

namespace {

[[noreturn]] void RaiseFileError(const std::string& what, std::string_view fileName, int error) {
  throw EFileError(what + " \"" + std::string(fileName) + "\": " + std::strerror(error));
}

void WriteOrRaise(int fd, std::string_view bytes, std::string_view fileName) {
  if (!WriteAll(fd, bytes)) RaiseFileError("Erro ao gravar o arquivo", fileName, errno);
}

// Indexed by byte value; a nullptr entry makes RenderControlBytes print the number, so byte 4
// becomes [4].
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
  const fs::path path{std::string(fileName)};
  std::error_code error;
  const bool exists = fs::exists(path, error);
  // Empty data leaves an existing file as it is, with no truncation and no line break, but still
  // creates a missing one.
  if (exists && data.empty()) return;

  if (!exists && createFolders) {
    const fs::path folder = path.parent_path();
    if (!folder.empty() && !fs::exists(folder, error)) {
      fs::create_directories(folder, error);
      if (error) RaiseFileError("Não foi possível criar a pasta", folder.string(), error.value());
    }
  }

  // Truncated only once the lock is held, so that a writer holding it is not cut.
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
  if (file.get() < 0) RaiseFileError("Não foi possível abrir o arquivo", fileName, errno);
  while (::flock(file.get(), LOCK_EX) != 0) {
    if (errno != EINTR) RaiseFileError("Não foi possível bloquear o arquivo", fileName, errno);
  }
  const bool appending = append && exists;
  if (!appending && ::ftruncate(file.get(), 0) != 0)
    RaiseFileError("Erro ao gravar o arquivo", fileName, errno);
  // The file is opened without O_APPEND, so the position is moved to the end here, once the lock
  // keeps other locking writers out.
  if (::lseek(file.get(), 0, SEEK_END) < 0) RaiseFileError("Erro ao gravar o arquivo", fileName, errno);
  WriteOrRaise(file.get(), data, fileName);
  if (addLineBreak) WriteOrRaise(file.get(), "\r\n", fileName);
  // Some file systems report a failed write only at close, so the result is checked; closing also
  // gives up the lock.
  if (file.Close() != 0) RaiseFileError("Erro ao gravar o arquivo", fileName, errno);
}

std::string RenderControlBytes(std::string_view data) {
  std::string out;
  out.reserve(data.size());
  for (const char c : data) {
    // Unsigned, so that a byte such as 233 prints as [233] and not as a negative number.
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
    // Folders are not created for a log, so a missing one means that the line is dropped.
    WriteBytesToFile(fileName, showControlBytes ? RenderControlBytes(data) : std::string(data), true,
                     false, true);
  } catch (...) {
    // A log that cannot be written never stops the work it records.
  }
}

}  // namespace velnor
