#pragma once

// Files written beside their destination and then renamed over it. Their names
// tell the program's own from anything else in the folder: "." + the
// destination's name + "." + the writing process's id + "." + six random
// characters. A temporary file that outlives its run (a failed write that could
// not be removed, a run that was killed) is removed by a later run: with its
// first write in a folder, a run starts removing, in the background, those
// there whose process is gone and that are older than the run's start.

#include <filesystem>

#include "platform/file_descriptor.h"

namespace velnor {

struct TemporaryFile {
  FileDescriptor fd;
  std::filesystem::path path;
};

// Creates an empty temporary file beside `destination` (mode 0600). Raises
// EFileError naming the destination when the folder refuses it.
TemporaryFile CreateTemporaryBeside(const std::filesystem::path& destination);

// Starts RemoveStaleTemporaries of `folder` in the background, once a run.
void RemoveStaleTemporariesOnce(const std::filesystem::path& folder);

// Removes the temporary files of `folder` that a run no longer alive left and
// that are older than this run's start; a file that cannot be removed stays.
// Also the names earlier versions gave theirs: "." + name + "." + six random
// characters, and name + ".copia-" + process id.
void RemoveStaleTemporaries(const std::filesystem::path& folder);

}  // namespace velnor
