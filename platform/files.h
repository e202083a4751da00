#pragma once

// Whole-file reads and writes that report failures as EFileError with a
// Portuguese message.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velnor {

// The file's bytes; nullopt when it does not exist. No more than `limit` bytes
// are read, so that a device or pipe without end is read no further either.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path,
                                         std::size_t limit = std::string::npos);

// Replaces the file's content in one step (a temporary file renamed over it), so
// that a failed write leaves the old content whole. A new file gets `newFileMode`
// (less the umask); an existing one keeps its mode. A read-only file (one without
// any write permission, or one this user may not write) or folder is an error.
// A symbolic link is followed.
void ReplaceFileContent(const std::filesystem::path& path, std::string_view bytes,
                        mode_t newFileMode = 0644);

// As ReplaceFileContent, but a regular file that already holds `bytes` is left
// untouched (the same checks and errors first).
void ReplaceChangedFileContent(const std::filesystem::path& path, std::string_view bytes,
                               mode_t newFileMode = 0644);

// Appends in one write, creating the file when missing.
void AppendToFile(const std::filesystem::path& path, std::string_view bytes);

// The message of a failed file operation: `action` is "ler", "gravar", ...
std::string FileErrorMessage(std::string_view action, const std::filesystem::path& path,
                             int error);

}  // namespace velnor
