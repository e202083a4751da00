#pragma once

// A file the program runs as its own code: a PKCS #11 module the settings
// name, a library beside the program. It is trusted as the dynamic loader's
// own libraries are: named by an absolute path, and found only through names that no user but root and the
// running one can change. Every folder from "/" down, every link met on the
// way and the file itself must be root's or the running user's; no folder may
// be written by others (its group or everyone), except a sticky one such as
// "/tmp" above the file's own folder, where no one else may rename or remove
// a name that is not theirs; the file's own folder may not be written by
// others at all, sticky or not, and neither may the file. Links are followed
// one name at a time, each checked where it stands, the folders opened
// relative to the one above without following a link. A file named with a
// final "/" is refused, as the system refuses it.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/base/errors.h"
#include "platform/files/file_descriptor.h"

namespace velnor {

// Raised when a file is not trusted: its message says why, naming the folder,
// link or file at fault ("a pasta \"/tmp/x\" pode ser gravada por outros
// usuários"), in a form the caller completes with what the file is for.
class EFileNotTrusted : public EFileError {
 public:
  using EFileError::EFileError;
};

struct TrustedFile {
  FileDescriptor fd;             // the file as it was checked, open for reading
  std::filesystem::path found;   // where it was found, every link resolved
};

// The file at `path` opened as checked above; nullopt when nothing stands at a
// name of the path (a missing folder or file), EFileNotTrusted when a name is
// not trusted or the path is not absolute.
std::optional<TrustedFile> OpenTrustedFile(const std::string& path);

// Whether the folder at `path` is there, checked as a trusted file's own
// folder is: false when nothing stands at a name of the path, EFileNotTrusted
// when a name is not trusted or the path names a file.
bool CheckTrustedFolder(const std::string& path);

}  // namespace velnor
