#pragma once

// A file the user names by its path, outside the folders the run enters from
// their roots: the input file, the address table of the current folder, a
// layout, a logo, a certificate or its key, a tool's input. It is read as the
// run reads what it stored (entered_folder.h): the path's folder is taken as
// named (a link in the folder's path is the user's choice), the file is opened
// in that folder without following a link at its name, only a regular file is
// read, and one that another user owns in a folder others may write is not.

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/errors.h"
#include "platform/files/entered_folder.h"
#include "platform/files/file_identity.h"
#include "platform/files/files.h"

namespace velnor {

// The file's bytes; nullopt when nothing stands at its name or its folder is
// missing. A refused file is never read: EFileNotRead (entered_folder.h)
// names it and why ("O arquivo \"/x/logo.png\" é um link simbólico e não foi
// lido"), told as it is refused (platform/base/warnings.h). A file that is not a
// regular file raises EFileError NotRegularFileMessage(what, path), one longer
// than `limit` EFileError TooLargeFileMessage(what, path, limit).
std::optional<std::string> ReadNamedFile(const std::filesystem::path& path, std::size_t limit = kFileReadLimit,
                                         std::string_view what = "Arquivo");

// The file at the path's name as ReadNamedFile would read it, with the same
// refusals, nothing read: for a file a library then opens by its name (a
// database); nullopt when nothing stands there.
std::optional<FileIdentity> NamedFileIdentity(const std::filesystem::path& path);

// The folder the user names, made with `mode` when missing, entered below its
// parent taken as named: a link at its name, or another user's folder in a
// folder others may write, is refused (EFolderNotEntered).
EnteredFolder EnterNamedFolder(const std::filesystem::path& path, mode_t mode);

// The whole file read as ReadNamedFile reads it, through DecodeTextBytes
// (platform/text/text_lines.h); a missing file reads as empty. Raises as
// ReadNamedFile.
std::string ReadTextFile(const std::string& fileName);

}  // namespace velnor
