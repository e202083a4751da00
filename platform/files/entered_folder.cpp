#include "platform/files/entered_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <system_error>

#include "platform/base/file_faults.h"
#include "platform/base/warnings.h"
#include "platform/files/file_messages.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;

// A refusal is told where it happens (platform/base/warnings.h), whatever the
// caller then does without the folder or the file.
[[noreturn]] void Refuse(std::string_view folder, std::string_view why) {
  const std::string message = "A pasta \"" + std::string(folder) + "\" " + std::string(why);
  LogWarning(message);
  throw EFolderNotEntered(message);
}

[[noreturn]] void Fail(std::string_view folder, std::string_view action, int error) {
  throw EFolderNotEntered("Não foi possível " + std::string(action) + " a pasta \"" + std::string(folder) +
                          "\": " + std::strerror(error));
}

// Takes the first name off `path`: what stands before its first "/" (all of
// it when there is none), that "/" removed too.
std::string_view TakeName(std::string_view& path) {
  const std::size_t end = path.find('/');
  const std::string_view name = path.substr(0, end);
  path.remove_prefix(end == std::string_view::npos ? path.size() : end + 1);
  return name;
}

// Whether any name of `path` is `name`.
bool HasName(std::string_view path, std::string_view name) {
  while (!path.empty())
    if (TakeName(path) == name) return true;
  return false;
}

// Whether `path` is its own lexically normal form and holds no "." or "..":
// then it is compared with another such path as text.
bool IsPlain(std::string_view path) {
  if (path.empty()) return false;
  std::size_t start = 0;  // of the name being read
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '/') continue;
    const std::string_view name = path.substr(start, i - start);
    // An empty name is right only at either end ("/a", "a/").
    if ((name.empty() && i != 0 && i != path.size()) || name == "." || name == "..") return false;
    start = i + 1;
  }
  return true;
}

// `path` / `name`, as std::filesystem::path writes it.
void AppendName(std::string& path, std::string_view name) {
  if (!name.empty() && name.front() == '/') {
    path = name;
    return;
  }
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
}

// Whether a user other than the running one may add, remove or rename names
// in the folder.
bool OthersMayWrite(const struct stat& folder) {
  return folder.st_uid != ::geteuid() || (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// Opens `name` in the open folder `parent` (whose status is `parentInfo`) as a
// folder that may be used; makes it first when missing and `make`. nullopt
// when it is missing and not made.
std::optional<FileDescriptor> EnterLevel(int parent, const struct stat& parentInfo, const std::string& name,
                                         std::string_view shown, bool make, mode_t mode, struct stat& info) {
  FileDescriptor fd(OpenAt(parent, name.c_str(), kFolderFlags));
  if (fd.get() < 0 && errno == ENOENT) {
    if (!make) return std::nullopt;
    // Made at once by another run: what stands there is checked the same way.
    // Never a folder every user may write, whatever the umask.
    if (MakeFolderAt(parent, name.c_str(), mode & ~S_IWOTH) != 0 && errno != EEXIST) Fail(shown, "criar", errno);
    fd = FileDescriptor(OpenAt(parent, name.c_str(), kFolderFlags));
  }
  if (fd.get() < 0) {
    const int error = errno;
    struct stat found {};
    if (::fstatat(parent, name.c_str(), &found, AT_SYMLINK_NOFOLLOW) == 0) {
      if (S_ISLNK(found.st_mode)) Refuse(shown, "é um link simbólico e não foi usada");
      if (!S_ISDIR(found.st_mode)) Refuse(shown, "não é uma pasta e não foi usada");
    }
    Fail(shown, "abrir", error);
  }
  if (::fstat(fd.get(), &info) != 0) Fail(shown, "abrir", errno);
  if (info.st_uid != ::geteuid() && OthersMayWrite(parentInfo))
    Refuse(shown, "é de outro usuário, numa pasta em que outros podem gravar, e não foi usada");
  return fd;
}

struct Walked {
  std::string path;
  FileDescriptor fd;
};

// The root opened (made first, with its missing parents, when `make`), then
// each level of `below` entered; nullopt when one is missing and not made.
std::optional<Walked> Walk(const std::string& root, std::string_view below, bool make, mode_t mode) {
  const char* start = root.empty() ? "." : root.c_str();
  FileDescriptor fd(OpenAt(AT_FDCWD, start, O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0 && errno == ENOENT) {
    if (!make) return std::nullopt;
    std::error_code error;
    MakeFolders(start, error);
    if (error) Fail(start, "criar", error.value());
    fd = FileDescriptor(OpenAt(AT_FDCWD, start, O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
  }
  if (fd.get() < 0) Fail(start, "abrir", errno);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) Fail(start, "abrir", errno);
  // The names of the lexically normal form of `below` are entered, "." and
  // empty ones left out: a relative path without ".." needs no normalising.
  std::string normalised;
  std::string_view names = below;
  if (!below.empty() && (below.front() == '/' || HasName(below, "..")))
    names = normalised = fs::path(below).lexically_normal().native();
  std::string shown = root;
  // Nothing is entered above the root.
  const std::string_view outside = "fica fora da pasta de origem e não foi usada";
  if (!names.empty() && names.front() == '/') Refuse(fs::path(names).begin()->native(), outside);
  while (!names.empty()) {
    const std::string name(TakeName(names));
    if (name.empty() || name == ".") continue;
    AppendName(shown, name);
    if (name == "..") Refuse(shown, outside);
    struct stat levelInfo {};
    std::optional<FileDescriptor> level = EnterLevel(fd.get(), info, name, shown, make, mode, levelInfo);
    if (!level) return std::nullopt;
    fd = std::move(*level);
    info = levelInfo;
  }
  return Walked{std::move(shown), std::move(fd)};
}

// As Walk, raising when a level is missing and not made.
Walked WalkTo(const std::string& root, std::string_view below, bool make, mode_t mode) {
  std::optional<Walked> folder = Walk(root, below, make, mode);
  if (!folder) Fail((fs::path(root) / below).native(), "abrir", ENOENT);
  return std::move(*folder);
}

// `folder` below `root`, both plain (IsPlain, `root` without a trailing "/"):
// the rest of `folder` once `root` is taken off its start; nullopt when
// `root` does not hold it.
std::optional<std::string_view> PlainBelow(std::string_view root, std::string_view folder) {
  if ((root.front() == '/') != (folder.front() == '/')) return std::nullopt;
  if (root == "/") return folder.substr(1);
  if (!folder.starts_with(root)) return std::nullopt;
  if (folder.size() == root.size()) return std::string_view();
  if (folder[root.size()] != '/') return std::nullopt;
  return folder.substr(root.size() + 1);
}

// As PlainBelow, for any lexically normal paths.
std::optional<std::string> NormalBelow(std::string_view root, std::string_view folder) {
  const fs::path below = fs::path(folder).lexically_relative(root);
  if (below.empty() || *below.begin() == "..") return std::nullopt;
  return below == "." ? std::string() : below.native();
}

}  // namespace

EnteredFolder EnteredFolder::Enter(const fs::path& root, const fs::path& below, bool make, mode_t newFolderMode) {
  Walked folder = WalkTo(root.native(), below.native(), make, newFolderMode);
  return EnteredFolder(std::move(folder.path), std::move(folder.fd));
}

std::optional<EnteredFolder> EnteredFolder::Find(const fs::path& root, const fs::path& below) {
  std::optional<Walked> folder = Walk(root.native(), below.native(), false, 0);
  if (!folder) return std::nullopt;
  return EnteredFolder(std::move(folder->path), std::move(folder->fd));
}

fs::path EnteredFolder::operator/(const std::string& name) const {
  std::string joined = path_;
  AppendName(joined, name);
  return joined;
}

bool EnteredFolder::HoldsFile(const std::string& name) const {
  struct stat info {};
  return ::fstatat(fd_.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
}

bool EnteredFolder::HoldsAnything(const std::string& name) const {
  struct stat info {};
  return ::fstatat(fd_.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

namespace {

[[noreturn]] void RefuseFile(const std::string& shown, std::string_view why) {
  const std::string message = "O arquivo \"" + shown + "\" " + std::string(why);
  LogWarning(message);
  throw EFileNotRead(message);
}

}  // namespace

std::optional<FileDescriptor> EnteredFolder::OpenFile(const std::string& name, std::string_view what) const {
  const std::string shown = (*this / name).native();
  const auto refuse = [&shown](std::string_view why) { RefuseFile(shown, why); };
  FileDescriptor fd(OpenAt(fd_.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    const int error = errno;
    if (error == ENOENT) return std::nullopt;
    struct stat found {};
    if (::fstatat(fd_.get(), name.c_str(), &found, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(found.st_mode))
      refuse("é um link simbólico e não foi lido");
    refuse("não pôde ser aberto: " + std::string(std::strerror(error)));
  }
  struct stat info {};
  struct stat folder {};
  if (::fstat(fd.get(), &info) != 0 || ::fstat(fd_.get(), &folder) != 0)
    refuse("não pôde ser aberto: " + std::string(std::strerror(errno)));
  if (!S_ISREG(info.st_mode)) {
    if (!what.empty()) throw EFileError(NotRegularFileMessage(what, shown));
    refuse("não é um arquivo comum e não foi lido");
  }
  if (info.st_uid != ::geteuid() && OthersMayWrite(folder))
    refuse("é de outro usuário, numa pasta em que outros podem gravar, e não foi lido");
  return fd;
}

std::optional<std::string> EnteredFolder::ReadFile(const std::string& name, std::size_t limit,
                                                   std::string_view what) const {
  const std::string shown = (*this / name).native();
  const auto refuse = [&shown](std::string_view why) { RefuseFile(shown, why); };
  const std::optional<FileDescriptor> fd = OpenFile(name, what);
  if (!fd) return std::nullopt;
  std::string bytes;
  char buffer[1 << 16];
  if (FileFault(FileOperation::kRead, shown.c_str())) refuse("não pôde ser lido: " + std::string(std::strerror(errno)));
  for (;;) {
    const ssize_t got = ::read(fd->get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) refuse("não pôde ser lido: " + std::string(std::strerror(errno)));
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
    if (bytes.size() > limit) {
      if (!what.empty()) throw EFileError(TooLargeFileMessage(what, shown, limit));
      refuse("é maior que o limite e não foi lido");
    }
  }
  return bytes;
}

std::optional<std::string> ReadBelowRoot(const fs::path& root, const fs::path& relative) {
  const std::optional<EnteredFolder> folder = EnteredFolder::Find(root, relative.parent_path());
  if (!folder) return std::nullopt;
  return folder->ReadFile(relative.filename().native());
}

FolderRoots::FolderRoots(std::vector<std::string> roots) : named_(std::move(roots)) {
  for (const std::string& named : named_) {
    if (named.empty()) continue;
    fs::path normal = fs::path(named).lexically_normal();
    if (!normal.has_filename()) normal = normal.parent_path();
    const auto length = static_cast<std::size_t>(std::distance(normal.begin(), normal.end()));
    const bool plain = IsPlain(normal.native());
    roots_.push_back(Root{std::move(normal).native(), length, plain});
  }
}

EnteredFolder FolderRoots::Enter(const std::string& folder, mode_t newFolderMode) const {
  // A folder named plainly is its own normal form; another is normalised here.
  std::string normalised;
  std::string_view normal = folder;
  bool plain = IsPlain(folder);
  if (!plain) {
    normal = normalised = fs::path(folder).lexically_normal().native();
    plain = IsPlain(normal);
  }
  const Root* best = nullptr;
  std::string_view bestBelow;
  std::string normalBelow;
  for (const Root& root : roots_) {
    if (best != nullptr && root.length < best->length) continue;
    if (plain && root.plain) {
      const std::optional<std::string_view> below = PlainBelow(root.normal, normal);
      if (!below) continue;
      bestBelow = *below;
    } else {
      std::optional<std::string> below = NormalBelow(root.normal, normal);
      if (!below) continue;
      bestBelow = normalBelow = std::move(*below);
    }
    best = &root;
  }
  Walked entered = best == nullptr ? WalkTo(folder, {}, true, newFolderMode)
                                   : WalkTo(best->normal, bestBelow, true, newFolderMode);
  return EnteredFolder(std::move(entered.path), std::move(entered.fd));
}

EnteredFolder EnterBelowRoots(const fs::path& folder, const std::vector<fs::path>& roots, mode_t newFolderMode) {
  return FolderRoots(std::vector<std::string>(roots.begin(), roots.end())).Enter(folder.native(), newFolderMode);
}

}  // namespace velnor
