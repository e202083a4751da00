#pragma once

// The input files of the operations as the readers take them: read with a bound
// (a device or pipe without end is caught too), and as Windows-1252 bytes
// whether they were saved in Windows-1252 or in UTF-8.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/files.h"

namespace velnor {

// The longest input file taken: 64 MB.
inline constexpr std::size_t kInputFileLimit = kFileReadLimit;

// How the input file is named in its refusals: "Arquivo de entrada maior que
// 64 MB: " + the name, "Arquivo de entrada não é um arquivo comum: " + the name.
inline constexpr std::string_view kInputFileWhat = "Arquivo de entrada";

// The mark a UTF-8 file may open with, dropped when the file is converted.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The file's bytes as they are, read as a file the user names
// (platform/files/named_file.h); nullopt when it does not exist. A link at its name,
// another user's file in a folder others may write, a file that is not a
// regular file (a FIFO, a device: refused at once, without waiting) or one
// longer than kInputFileLimit raises EFileError with its refusal, one that
// cannot be read EFileError with the reason.
std::optional<std::string> ReadInputFileBytes(const std::string& path);

// The bytes as Windows-1252: bytes that are valid UTF-8 and hold a byte above
// 127 are converted (a leading byte-order mark dropped; a character the code page
// lacks becomes "?", and the number of its line, from 1, goes to
// `unmappedLines` once); any other bytes are Windows-1252 already.
std::string InputBytesAsAnsi(std::string bytes, std::vector<int>& unmappedLines);

// The input file as the operations read it: ReadInputFileBytes, then
// InputBytesAsAnsi; nullopt when it does not exist. Raises as ReadInputFileBytes.
std::optional<std::string> ReadInputText(const std::string& path, std::vector<int>& unmappedLines);

// Logs a warning naming the lines of `path` whose characters became "?" (none:
// nothing).
void WarnUnmappedLines(const std::string& path, const std::vector<int>& unmappedLines);

// The input file as Windows-1252 bytes (ReadInputText); the lines whose
// characters became "?" are logged. A missing file raises EFileError as well.
std::string ReadInputFile(const std::string& path);

}  // namespace velnor
