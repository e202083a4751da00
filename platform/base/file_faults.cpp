/*
 * Wraps the file system calls so that each one is numbered, traced and, when its number is the
 * chosen one, failed before the system is asked. The settings are read from the environment once,
 * and the flag derived from them lets the wrappers skip the counting when no seam is set. Count
 * holds the one running number; the wrappers pass through it first, then make the real call and
 * report to the power cut simulation what was made or synced, or what is about to be renamed or
 * removed. Making or removing a name also syncs the folder that holds it, and that sync is a
 * counted operation of its own.
 */
#include "platform/base/file_faults.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/power_cut.h"
#include "platform/base/test_seams.h"

namespace velnor {
namespace {

struct Settings {
  int trace = -1;            // the trace file, or -1
  unsigned long fail = 0;    // the operation to fail, 0 for none
  int error = 0;             // and its error
};

int ErrorNamed(std::string_view name) {
  if (name == "ENOSPC") return ENOSPC;
  if (name == "EIO") return EIO;
  if (name == "EACCES") return EACCES;
  return 0;
}

Settings ReadSettings() {
  Settings settings;
  if (const char* trace = TestSeamValue(EnvironmentSeam::kFileTrace); trace != nullptr && *trace != '\0')
    settings.trace = ::open(trace, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (const char* fault = TestSeamValue(EnvironmentSeam::kFileFault); fault != nullptr) {
    const std::string_view text = fault;
    const std::size_t colon = text.find(':');
    // "12:EACCES" fails operation 12 with EACCES and "12" alone fails it with EIO. An error name
    // not in the list gives 0, which switches the fault off below; text that is no number also
    // gives operation 0, meaning none.
    settings.fail = std::strtoul(std::string(text.substr(0, colon)).c_str(), nullptr, 10);
    settings.error = colon == std::string_view::npos ? EIO : ErrorNamed(text.substr(colon + 1));
    if (settings.error == 0) settings.fail = 0;
  }
  return settings;
}

const Settings& TheSettings() {
  static const Settings settings = ReadSettings();
  return settings;
}

// Indexed by FileOperation, so the order must follow the enum; the assertion below checks only the
// count.
constexpr const char* kKinds[] = {"abrir",       "ler",     "criar",      "gravar", "renomear",
                                  "criar-pasta", "remover", "sincronizar", "sincronizar-sistema"};
static_assert(std::size(kKinds) == static_cast<std::size_t>(FileOperation::kSyncFileSystem) + 1);

}  // namespace

namespace file_faults_detail {

bool on = [] {
  const Settings& settings = TheSettings();
  return settings.trace >= 0 || settings.fail != 0 || power_cut::ChosenOperation() != 0;
}();

// One lock covers the numbering, the trace line and the cut, so lines from several threads stand
// in the file in number order. An operation that passes gets its errno back, since writing the
// trace may have changed it.
bool Count(FileOperation operation, const char* path, const char* name) {
  static std::mutex mutex;
  static unsigned long count = 0;
  const Settings& settings = TheSettings();
  const int savedErrno = errno;
  const std::lock_guard lock(mutex);
  const unsigned long number = ++count;
  if (settings.trace >= 0) {
    std::string line = std::to_string(number) + " " + kKinds[static_cast<int>(operation)] + " " +
                       (path != nullptr ? path : "");
    if (name != nullptr) line += std::string(line.back() == '/' ? "" : "/") + name;
    line += '\n';
    if (::write(settings.trace, line.data(), line.size()) < 0) {
      // The trace is the test's; the run goes on without it.
    }
  }
  // Comes after the trace line, so the operation a cut falls on is already named in the trace.
  power_cut::CutAt(number);
  // Numbers start at 1, so a setting of 0 matches no operation.
  if (number != settings.fail) {
    errno = savedErrno;
    return false;
  }
  errno = settings.error;
  return true;
}

}  // namespace file_faults_detail

namespace {

// The folder of an *at call, for the trace.
std::string FolderOf(int folder) {
  // An open folder carries no name, so the path is read from its link under /proc. readlink adds
  // no terminator, hence the string built from the length; "?" stands in when the link cannot be
  // read.
  if (folder == AT_FDCWD) return ".";
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", folder);
  char target[4096];
  const ssize_t length = ::readlink(link, target, sizeof target - 1);
  return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string("?");
}

bool FaultAt(FileOperation operation, int folder, const char* name) {
  if (!FileFaultsOn()) return false;
  // The *at calls ignore the folder when the name is absolute, so the name is then traced alone.
  if (folder == AT_FDCWD || (name != nullptr && name[0] == '/')) return FileFault(operation, name);
  return FileFault(operation, FolderOf(folder).c_str(), name);
}

}  // namespace

int OpenAt(int folder, const char* name, int flags, mode_t mode) {
  // One open counts as one operation: a creation whenever O_CREAT is given, even if the file
  // already exists.
  if (FaultAt((flags & O_CREAT) != 0 ? FileOperation::kCreate : FileOperation::kOpen, folder, name)) return -1;
  struct stat found {};
  const bool mayMake =
      power_cut::On() && (flags & O_CREAT) != 0 && ::fstatat(folder, name, &found, AT_SYMLINK_NOFOLLOW) != 0;
  const int fd = ::openat(folder, name, flags, mode);
  // Whether the file is new has to be asked before the open, because afterwards it exists either
  // way.
  if (mayMake && fd >= 0) power_cut::Made(folder, name);
  return fd;
}

int MakeFolderAt(int folder, const char* name, mode_t mode) {
  if (FaultAt(FileOperation::kMakeFolder, folder, name)) return -1;
  if (::mkdirat(folder, name, mode) != 0) return -1;
  if (power_cut::On()) power_cut::Made(folder, name);
  // The sync's result is the call's result: -1 can also mean that the folder was made but its name
  // not synced.
  return SyncFolderOf(folder, name);
}

int RenameAt(int fromFolder, const char* from, int toFolder, const char* to) {
  if (FaultAt(FileOperation::kRename, toFolder, to)) return -1;
  // Told before the call, while both names still stand as they were.
  if (power_cut::On()) power_cut::BeforeRename(fromFolder, from, toFolder, to);
  return ::renameat(fromFolder, from, toFolder, to);
}

int UnlinkAt(int folder, const char* name, int flags) {
  if (FaultAt(FileOperation::kRemove, folder, name)) return -1;
  if (power_cut::On()) power_cut::BeforeRemove(folder, name);
  return ::unlinkat(folder, name, flags);
}

int SyncFile(int fd, const char* path) {
  if (FileFault(FileOperation::kSync, path)) return -1;
  int result = 0;
  // A sync interrupted by a signal is tried again; the retries belong to the one operation counted
  // above.
  while ((result = ::fsync(fd)) != 0 && errno == EINTR) {
  }
  // A file system that keeps nothing to sync (a pipe, some network shares)
  // has nothing to lose.
  if (result != 0 && errno == EINVAL) result = 0;
  if (result == 0 && power_cut::On()) power_cut::Synced(fd);
  return result;
}

int SyncFileSystemOf(int fd, const char* path) {
  if (FileFault(FileOperation::kSyncFileSystem, path)) return -1;
  int result = 0;
  // Retried on a signal like SyncFile, but here EINVAL stays a failure.
  while ((result = ::syncfs(fd)) != 0 && errno == EINTR) {
  }
  if (result == 0 && power_cut::On()) power_cut::SyncedFileSystem(fd);
  return result;
}

int SyncFolderOf(int folder, const char* name) {
  const std::string_view path = name;
  const std::size_t slash = path.rfind('/');
  // A name of the open folder: the folder itself.
  if (folder != AT_FDCWD && slash == std::string_view::npos)
    return SyncFile(folder, FileFaultsOn() ? FolderOf(folder).c_str() : "");
  // With AT_FDCWD, "a/b/c" gives "a/b" and "c" gives "."; "/c" leaves an empty text, which becomes
  // "/" below.
  std::string parent = slash == std::string_view::npos ? std::string(".") : std::string(path.substr(0, slash));
  if (parent.empty()) parent.assign(1, '/');
  const int fd = ::openat(folder, parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  const std::string shown =
      !FileFaultsOn() || folder == AT_FDCWD || parent.front() == '/' ? parent : FolderOf(folder) + "/" + parent;
  const int result = SyncFile(fd, shown.c_str());
  // Kept across the close, which may set errno itself, so the caller sees the sync's error.
  const int error = errno;
  ::close(fd);
  errno = error;
  return result;
}

bool RemoveFile(const std::filesystem::path& path, std::error_code& error) {
  error.clear();
  // Nothing there is nothing to remove: no operation to count.
  struct stat found {};
  // lstat does not follow links, so a symbolic link is removed itself, even when it points to a
  // folder or to nothing.
  if (::lstat(path.c_str(), &found) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) error.assign(errno, std::generic_category());
    return false;
  }
  // A folder at a file's name is someone's: left as it is.
  if (S_ISDIR(found.st_mode)) {
    error.assign(EISDIR, std::generic_category());
    return false;
  }
  if (FileFault(FileOperation::kRemove, path.c_str())) {
    error.assign(errno, std::generic_category());
    return false;
  }
  if (power_cut::On()) power_cut::BeforeRemove(AT_FDCWD, path.c_str());
  // False with an error can also mean that the file is gone but its folder did not sync.
  if (::unlink(path.c_str()) != 0 || SyncFolderOf(AT_FDCWD, path.c_str()) != 0) {
    error.assign(errno, std::generic_category());
    return false;
  }
  return true;
}

namespace {

// Counts the making of the folder when none is there; true, with `error`,
// when it is the one to fail.
bool FolderMakingFails(const std::filesystem::path& path, std::error_code& error) {
  if (!FileFaultsOn()) return false;
  struct stat found {};
  // A folder already there, or a link to one, is not counted. MakeFolders counts one making here,
  // however many levels it creates.
  if (::stat(path.c_str(), &found) == 0 && S_ISDIR(found.st_mode)) return false;
  if (!FileFault(FileOperation::kMakeFolder, path.c_str())) return false;
  error.assign(errno, std::generic_category());
  return true;
}

// The folders of `path` that are missing, deepest first.
std::vector<std::string> MissingFolders(const std::filesystem::path& path) {
  std::vector<std::string> missing;
  // A trailing slash leaves no file name, so "a/b/" starts at "a/b". If only "a" exists, "a/b/c"
  // yields "a/b/c" and then "a/b".
  std::filesystem::path level = path.has_filename() ? path : path.parent_path();
  struct stat found {};
  while (!level.empty() && ::lstat(level.c_str(), &found) != 0 && errno == ENOENT) {
    missing.push_back(level.string());
    // Ends the climb at a single relative name, which has no parent, and at the root, which is its
    // own parent.
    if (!level.has_parent_path() || level.parent_path() == level) break;
    level = level.parent_path();
  }
  return missing;
}

// Syncs each folder made into the folder that holds it, from the top down.
bool SyncMadeFolders(const std::vector<std::string>& made, std::error_code& error) {
  // The folders all exist by now, so all are reported before the first sync, itself a counted
  // operation on which the cut may fall.
  if (power_cut::On())
    for (auto folder = made.rbegin(); folder != made.rend(); ++folder) power_cut::Made(AT_FDCWD, folder->c_str());
  for (auto folder = made.rbegin(); folder != made.rend(); ++folder) {
    if (SyncFolderOf(AT_FDCWD, folder->c_str()) != 0) {
      error.assign(errno, std::generic_category());
      return false;
    }
  }
  return true;
}

}  // namespace

bool MakeFolder(const std::filesystem::path& path, std::error_code& error) {
  error.clear();
  if (FolderMakingFails(path, error)) return false;
  // Listed before the creation, after which none would be missing.
  const std::vector<std::string> missing = MissingFolders(path);
  // Also false, with no error, when the folder already exists; nothing was made, so nothing is
  // synced.
  if (!std::filesystem::create_directory(path, error)) return false;
  return SyncMadeFolders(missing, error);
}

bool MakeFolders(const std::filesystem::path& path, std::error_code& error) {
  error.clear();
  if (FolderMakingFails(path, error)) return false;
  const std::vector<std::string> missing = MissingFolders(path);
  if (!std::filesystem::create_directories(path, error)) return false;
  return SyncMadeFolders(missing, error);
}

}  // namespace velnor
