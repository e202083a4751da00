#pragma once

// Paths, file listing and copying. The folder delimiter is "/".

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/time/datetime.h"

namespace velnor {

// The running program's folder, with a trailing "/".
std::string GetApplicationFolder();

// The trimmed path with "/" added when it does not end in one; empty stays empty.
std::string AppendPathDelimiter(std::string_view path);

// Sort orders of ListFilesMatching.
inline constexpr int kListUnsorted = 0;
inline constexpr int kListByDate = 1;
inline constexpr int kListByName = 2;
inline constexpr int kListDescending = 2;

// Clears `list` and adds every entry (files and folders) of the mask's folder whose
// name matches the mask's last part ("*" and "?", letter case ignored), each with
// the mask's folder in front when `includeFolder`. `sortBy` 0 keeps the folder's
// own order, 1 sorts by last-write time, anything else by name; `order` 2 is
// descending, anything else ascending.
void ListFilesMatching(std::string_view mask, std::vector<std::string>& list,
                       bool includeFolder = true, int sortBy = kListUnsorted, int order = 1);
bool HasFilesMatching(std::string_view mask);

// True when the name matches the mask ("*" any run, "?" one character; "*.*" any
// name), letter case ignored.
bool MatchesFileMask(std::string_view name, std::string_view mask);

// The local date-time of the file's last write; false when the file is missing.
bool FileAge(std::string_view fileName, TDateTime& age);

// With `failIfExists` an existing target makes it fail; true on success.
bool CopyFileTo(std::string_view source, std::string_view target, bool failIfExists);

// The name (the default name when blank) in its own folder when it has one, else
// in `folder`; with its own extension when it has one, else `defaultExtension`
// ("pdf" and ".pdf" alike).
std::string ComposeFileName(std::string_view folder, std::string_view defaultName,
                            std::string_view name, std::string_view defaultExtension);

// The code, or the last system error (errno) when 0, as 8 upper-case hex digits.
std::string FormatErrorCodeHex(std::uint32_t code);

// A gzip member or a zlib stream, decompressed.
std::string DecompressBytes(std::string_view data);
std::string DecompressStreamBytes(std::istream& stream);

}  // namespace velnor
