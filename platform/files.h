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

// Writes the bytes to a new temporary file beside `destination` (see
// temporary_files.h) and returns its path; a failure raises naming the
// destination, and leaves nothing.
std::filesystem::path WriteTemporaryBeside(const std::filesystem::path& destination, std::string_view bytes,
                                           mode_t newFileMode = 0644);

// Writes the bytes beside the file and renames them over it, whatever its mode:
// an earlier file there stays whole until its replacement is. A link is
// replaced, not followed. A new file gets `newFileMode` less the umask.
void PlaceFileContent(const std::filesystem::path& path, std::string_view bytes, mode_t newFileMode = 0644);

// Appends in one write, creating the file when missing.
void AppendToFile(const std::filesystem::path& path, std::string_view bytes);

// Appends lines so that the file holds whole lines only: in one write, under a
// lock that other runs appending this way respect; a write that fails part-way
// is cut back to the file's length before it, then raises. With
// `endCutLine`, a file whose last line an earlier program left without its
// end gets a CR LF first.
void AppendWholeLines(const std::filesystem::path& path, std::string_view bytes, bool endCutLine = false);

// The message of a failed file operation: `action` is "ler", "gravar", ...
std::string FileErrorMessage(std::string_view action, const std::filesystem::path& path,
                             int error);

}  // namespace velnor
