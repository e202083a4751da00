/*
 * Opens a folder below a root one level at a time, holding each level open while the next is
 * checked. Walk opens the root, then passes each level's descriptor and status to EnterLevel,
 * which opens a single name relative to that descriptor, so renaming a level already entered does
 * not redirect the rest. Enter and Find wrap Walk and differ in how they answer a missing folder;
 * EnterBelowRoots first picks the root. Refusals and system errors both raise EFolderNotEntered.
 */
#include "platform/entered_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <system_error>

namespace velnor {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Refuse(const fs::path& folder, std::string_view why) {
  throw EFolderNotEntered("A pasta \"" + folder.string() + "\" " + std::string(why));
}

[[noreturn]] void Fail(const fs::path& folder, std::string_view action, int error) {
  throw EFolderNotEntered("Não foi possível " + std::string(action) + " a pasta \"" + folder.string() +
                          "\": " + std::strerror(error));
}

// Whether a user other than the running one may add, remove or rename names
// in the folder.
bool OthersMayWrite(const struct stat& folder) {
  // Mode 0775 counts (0775 & 0022 = 0020), 0755 does not; the sticky bit makes no difference, so
  // 01777 counts too.
  return folder.st_uid != ::geteuid() || (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// O_NOFOLLOW looks only at the last name of a path, which is enough here because each open takes
// one name.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// Opens `name` in the open folder `parent` (whose status is `parentInfo`) as a
// folder that may be used; makes it first when missing and `make`. nullopt
// when it is missing and not made.
std::optional<FileDescriptor> EnterLevel(int parent, const struct stat& parentInfo, const std::string& name,
                                         const fs::path& shown, bool make, mode_t mode, struct stat& info) {
  FileDescriptor fd(::openat(parent, name.c_str(), kFolderFlags));
  if (fd.get() < 0 && errno == ENOENT) {
    if (!make) return std::nullopt;
    // Made at once by another run: what stands there is checked the same way.
    if (::mkdirat(parent, name.c_str(), mode) != 0 && errno != EEXIST) Fail(shown, "criar", errno);
    fd = FileDescriptor(::openat(parent, name.c_str(), kFolderFlags));
  }
  if (fd.get() < 0) {
    // Saved before fstatat can overwrite errno. The lookup only picks a clearer message; the open
    // has already failed.
    const int error = errno;
    struct stat found {};
    if (::fstatat(parent, name.c_str(), &found, AT_SYMLINK_NOFOLLOW) == 0) {
      if (S_ISLNK(found.st_mode)) Refuse(shown, "é um link simbólico e não foi usada");
      if (!S_ISDIR(found.st_mode)) Refuse(shown, "não é uma pasta e não foi usada");
    }
    Fail(shown, "abrir", error);
  }
  // The status comes from the open descriptor, not the name, so it describes the very folder that
  // was opened.
  if (::fstat(fd.get(), &info) != 0) Fail(shown, "abrir", errno);
  // Another user's folder is accepted only where the parent belongs to the running user and
  // neither group nor others may write to it, since nobody else could have planted it there.
  if (info.st_uid != ::geteuid() && OthersMayWrite(parentInfo))
    Refuse(shown, "é de outro usuário, numa pasta em que outros podem gravar, e não foi usada");
  return fd;
}

struct Walked {
  fs::path path;
  FileDescriptor fd;
};

// The root opened (made first, with its missing parents, when `make`), then
// each level of `below` entered; nullopt when one is missing and not made.
std::optional<Walked> Walk(const fs::path& root, const fs::path& below, bool make, mode_t mode) {
  const fs::path start = root.empty() ? fs::path(".") : root;
  // No O_NOFOLLOW here: the root itself may be a link, unlike the levels below it.
  FileDescriptor fd(::open(start.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0 && errno == ENOENT) {
    if (!make) return std::nullopt;
    std::error_code error;
    fs::create_directories(start, error);
    if (error) Fail(start, "criar", error.value());
    fd = FileDescriptor(::open(start.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
  }
  if (fd.get() < 0) Fail(start, "abrir", errno);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) Fail(start, "abrir", errno);
  fs::path shown = root;
  // Normalising folds "a/../b" into "b", so a ".." still left leads above the root.
  for (const fs::path& part : below.lexically_normal()) {
    const std::string name = part.string();
    if (name.empty() || name == ".") continue;
    shown /= part;
    // Nothing is entered above the root.
    if (name == ".." || part.has_root_directory()) Refuse(shown, "fica fora da pasta de origem e não foi usada");
    struct stat levelInfo {};
    std::optional<FileDescriptor> level = EnterLevel(fd.get(), info, name, shown, make, mode, levelInfo);
    if (!level) return std::nullopt;
    fd = std::move(*level);
    // This level's status becomes the parent status for the next one's ownership check.
    info = levelInfo;
  }
  return Walked{std::move(shown), std::move(fd)};
}

}  // namespace

EnteredFolder EnteredFolder::Enter(const fs::path& root, const fs::path& below, bool make, mode_t newFolderMode) {
  std::optional<Walked> folder = Walk(root, below, make, newFolderMode);
  // Reached only when make is false, because Walk gives nullopt only then.
  if (!folder) Fail(root / below, "abrir", ENOENT);
  return EnteredFolder(std::move(folder->path), std::move(folder->fd));
}

std::optional<EnteredFolder> EnteredFolder::Find(const fs::path& root, const fs::path& below) {
  // The mode 0 is never used, as nothing is made. Only a missing folder gives nullopt; a refused
  // one still raises.
  std::optional<Walked> folder = Walk(root, below, false, 0);
  if (!folder) return std::nullopt;
  return EnteredFolder(std::move(folder->path), std::move(folder->fd));
}

bool EnteredFolder::HoldsFile(const std::string& name) const {
  struct stat info {};
  return ::fstatat(fd_.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
}

EnteredFolder EnterBelowRoots(const fs::path& folder, const std::vector<fs::path>& roots, mode_t newFolderMode) {
  const fs::path normal = folder.lexically_normal();
  fs::path bestRoot;
  fs::path bestBelow;
  std::size_t bestLength = 0;
  for (const fs::path& root : roots) {
    if (root.empty()) continue;
    fs::path normalRoot = root.lexically_normal();
    // A trailing slash leaves an empty last element, which would add one to the length: "/data/"
    // becomes "/data".
    if (!normalRoot.has_filename()) normalRoot = normalRoot.parent_path();
    const fs::path below = normal.lexically_relative(normalRoot);
    const std::size_t length = std::distance(normalRoot.begin(), normalRoot.end());
    // The deepest root holding the folder wins: for "/data/app/x", the root "/data/app" (3
    // elements) beats "/data" (2). An empty result means one path is absolute and the other
    // relative.
    if (below.empty() || *below.begin() == ".." || length < bestLength) continue;
    bestRoot = normalRoot;
    bestBelow = below == "." ? fs::path() : below;
    bestLength = length;
  }
  // Outside the roots the folder is itself the root, with no levels below, and newFolderMode has
  // no effect.
  if (bestRoot.empty()) return EnteredFolder::Enter(folder, {}, true, newFolderMode);
  return EnteredFolder::Enter(bestRoot, bestBelow, true, newFolderMode);
}

}  // namespace velnor
