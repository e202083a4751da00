#pragma once

// Files written beside their destination and then renamed over it. Their names
// carry the program's marker and the writing process's id,
// ".velnor-tmp-<pid>-<six random letters or digits>", a shape no file of a user
// has by chance. A temporary file that outlives its run (a failed write that
// could not be removed, a run that was killed) is removed by a later run of the
// same user: with its first write in a folder, a run starts removing, in the
// background, the regular files of this user there whose names have exactly
// that shape, whose process is gone and that are older than the run's start.
// Nothing else in a folder is ever removed by it.

#include <atomic>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "platform/files/file_descriptor.h"

namespace velnor {

struct TemporaryFile {
  FileDescriptor fd;
  std::filesystem::path path;
};

// Creates an empty temporary file beside `destination` (mode 0600), as a new
// file: a name taken, by a link or anything else, is never opened. Raises
// EFileError naming the destination when the folder refuses it.
TemporaryFile CreateTemporaryBeside(const std::filesystem::path& destination);

// As CreateTemporaryBeside, in the open folder `folder`: the file's path is
// its name there. Failures name `destination`.
TemporaryFile CreateTemporaryIn(int folder, const std::filesystem::path& destination);

// The process id a temporary file's name carries; -1 when the name does not
// have the exact shape of the program's temporary files.
long TemporaryFileWriter(std::string_view name);

// The folders whose stale temporaries a run has started removing. A run holds
// one for its length (shell/run_context.h), the latest made the one in use;
// outside any run the process keeps one of its own.
class SweptFolders {
 public:
  SweptFolders();
  ~SweptFolders();
  SweptFolders(const SweptFolders&) = delete;
  SweptFolders& operator=(const SweptFolders&) = delete;

  // True the first time `folder` is asked of these.
  bool FirstVisit(const std::filesystem::path& folder);

 private:
  struct ProcessOwn {};
  explicit SweptFolders(ProcessOwn);
  friend SweptFolders& CurrentSweptFolders();

  std::mutex mutex_;
  std::set<std::string> visited_;
  SweptFolders* before_ = nullptr;
  bool inUse_ = false;
};

// Starts RemoveStaleTemporaries of `folder` in the background, once a run;
// with `descriptor`, of that open folder (named `folder`), whatever now
// stands at its name.
void RemoveStaleTemporariesOnce(const std::filesystem::path& folder, int descriptor = -1);

// When this run started, to the nanosecond.
timespec RunStart();

// Removes the temporary files of `folder` that a run of this user no longer
// alive left and that are older than this run's start (compared to the
// nanosecond); a file that cannot be removed stays.
void RemoveStaleTemporaries(const std::filesystem::path& folder);

}  // namespace velnor
