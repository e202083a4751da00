#pragma once

// Byte strings written to files and logs.

#include <string>
#include <string_view>

namespace velnor {

// WriteBytesToFile without append and without line break.
void SaveBytesToFile(std::string_view fileName, std::string_view data, bool createFolders = false);

// Writes `data` (and CR LF after it with `addLineBreak`) to the file: appended
// when `append` and the file exists (under a lock against other appenders),
// otherwise the file is written anew beside and renamed over the name; a link
// there is replaced, never written through. Empty data leaves an existing file untouched;
// an empty name does nothing. With `createFolders` the missing folders of a new
// file are created. Written anew, a document that tells its environment goes
// to that environment's name (environment_names.h PathToFile). Raises EFileError.
void WriteBytesToFile(std::string_view fileName, std::string_view data, bool append,
                      bool createFolders, bool addLineBreak);

// Appends the data and CR LF to the log; with `showControlBytes` every byte outside
// 32..126 is written by name ("[CR]", "[LF]" ...) or as "[" decimal "]". Never
// raises.
void AppendLineToLog(std::string_view fileName, std::string_view data, bool showControlBytes = false);

// The rendering AppendLineToLog uses.
std::string RenderControlBytes(std::string_view data);

}  // namespace velnor
