#pragma once

// Whole-file reads and writes that report failures as EFileError with a
// Portuguese message.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velnor {

// What a file operation does with a symbolic link at the file's own place:
// follow it, or fail with ELOOP ("Too many levels of symbolic links").
enum class Links { kFollow, kRefuse };

// The file's bytes; nullopt when it does not exist. The second reads no more
// than `limit` bytes, so that a device or pipe without end is read no further
// either.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path, Links links = Links::kFollow);
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path, std::size_t limit,
                                         Links links = Links::kFollow);

// The bytes of the regular file `name` of an open folder; nullopt when it is
// missing, a link or not a regular file, or cannot be read.
std::optional<std::string> ReadRegularFileAt(int folder, const std::string& name);

// Replaces the file's content in one step (a temporary file renamed over it), so
// that a failed write leaves the old content whole. A new file gets `newFileMode`
// (less the umask); an existing one keeps its mode. A read-only file (one without
// any write permission, or one this user may not write) or folder is an error.
// A symbolic link is followed, or with Links::kRefuse an error.
void ReplaceFileContent(const std::filesystem::path& path, std::string_view bytes,
                        mode_t newFileMode = 0644, Links links = Links::kFollow);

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

// Appends in one write, creating the file when missing with `newFileMode` (less
// the umask).
void AppendToFile(const std::filesystem::path& path, std::string_view bytes, mode_t newFileMode = 0644);

// Appends lines so that the file holds whole lines only: in one write, under a
// lock that other runs appending this way respect; a write that fails part-way
// is cut back to the file's length before it, then raises. With
// `endCutLine`, a file whose last line an earlier program left without its
// end gets a CR LF first. A new file gets `newFileMode` less the umask.
void AppendWholeLines(const std::filesystem::path& path, std::string_view bytes, bool endCutLine = false,
                      mode_t newFileMode = 0644);

// The message of a failed file operation: `action` is "ler", "gravar", ...
std::string FileErrorMessage(std::string_view action, const std::filesystem::path& path,
                             int error);

}  // namespace velnor
