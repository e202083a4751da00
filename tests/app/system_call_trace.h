#pragma once

// The file names a traced run touched, read from strace's log (strace -f -y):
// every system call that names a file, its name resolved against the folder
// whose descriptor the call gives (or the current folder) as strace shows it.

#include <filesystem>
#include <string>
#include <vector>

namespace velnor::test {

// What strace is asked for: every call that names a file, and the mappings of
// open files (a library reading a file through memory).
inline constexpr const char* kTraceOptions =
    "-f --seccomp-bpf -qq -y -s 4096 -e signal=none -e trace=%file,mmap";

struct TracedName {
  std::filesystem::path path;  // lexically normal
  bool folder = false;         // opened as a folder, or made as one
  bool opened = false;         // opened, made or renamed to, not only looked at
  std::vector<std::string> calls;
};

struct TracedRun {
  std::vector<TracedName> names;            // every name, in the order first touched
  std::vector<std::filesystem::path> mapped;  // files mapped into memory
};

// The names of the log; relative names with no folder descriptor are taken as
// strace shows the current folder.
TracedRun ReadTrace(const std::string& log);

// Whether `path` is `folder` or lies below it (compared name by name).
bool IsWithin(const std::filesystem::path& path, const std::filesystem::path& folder);

}  // namespace velnor::test
