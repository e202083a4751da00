#include "platform/files/trusted_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/base/file_faults.h"

namespace velnor {
namespace {

// As the kernel's own limit of links in one lookup.
constexpr int kMaxLinks = 40;
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

[[noreturn]] void Distrust(const std::string& why) { throw EFileNotTrusted(why); }

std::string Error(int error) { return std::strerror(error); }

// Root's or the running user's.
bool Trusted(uid_t owner) { return owner == 0 || owner == ::geteuid(); }

bool OthersMayWrite(const struct stat& info) { return (info.st_mode & (S_IWGRP | S_IWOTH)) != 0; }

std::string Joined(const std::string& folder, std::string_view name) {
  return folder == "/" ? "/" + std::string(name) : folder + "/" + std::string(name);
}

// A folder entered, with whether others may add names to it (a sticky one).
struct Level {
  FileDescriptor fd;
  std::string path;
  bool othersMayWrite;
};

// The folder whose status is `info`, met on the way at `shown`, may be gone
// through: root's or the user's, and written by no one else unless sticky.
Level Checked(FileDescriptor fd, std::string shown) {
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) Distrust("a pasta \"" + shown + "\" não pôde ser aberta: " + Error(errno));
  if (!Trusted(info.st_uid)) Distrust("a pasta \"" + shown + "\" é de outro usuário");
  if (OthersMayWrite(info) && (info.st_mode & S_ISVTX) == 0)
    Distrust("a pasta \"" + shown + "\" pode ser gravada por outros usuários");
  return Level{std::move(fd), std::move(shown), OthersMayWrite(info)};
}

Level Root() {
  FileDescriptor fd(OpenAt(AT_FDCWD, "/", kFolderFlags));
  if (fd.get() < 0) Distrust("a pasta \"/\" não pôde ser aberta: " + Error(errno));
  return Checked(std::move(fd), "/");
}

// The names of `path` pushed on `pending` so that its first name is taken
// first (from the back).
void PushNames(std::vector<std::string>& pending, std::string_view path) {
  std::vector<std::string> names;
  // A final "/" leaves an empty name: what stands before it must be a folder.
  const bool folder = !path.empty() && path.back() == '/';
  while (!path.empty()) {
    const std::size_t end = path.find('/');
    names.emplace_back(path.substr(0, end));
    path.remove_prefix(end == std::string_view::npos ? path.size() : end + 1);
  }
  if (folder) names.emplace_back();
  pending.insert(pending.end(), names.rbegin(), names.rend());
}

// Whether a name that is not "" or "." is left to walk.
bool MoreNames(const std::vector<std::string>& pending) {
  for (const std::string& name : pending)
    if (!name.empty() && name != ".") return true;
  return false;
}

std::string LinkText(int folder, const std::string& name, const std::string& shown) {
  std::string text(256, '\0');
  for (;;) {
    const ssize_t got = ::readlinkat(folder, name.c_str(), text.data(), text.size());
    if (got < 0) Distrust("o link \"" + shown + "\" não pôde ser lido: " + Error(errno));
    if (static_cast<std::size_t>(got) < text.size()) {
      text.resize(static_cast<std::size_t>(got));
      return text;
    }
    text.resize(text.size() * 2);
  }
}

// The walk of OpenTrustedFile; with `wantFolder` the path names a folder,
// checked as a file's own folder is, and that folder is given.
std::optional<TrustedFile> Walk(const std::string& path, bool wantFolder) {
  if (path.empty() || path.front() != '/') Distrust("o caminho não é absoluto");
  std::vector<Level> levels;
  levels.push_back(Root());
  std::vector<std::string> pending;
  PushNames(pending, path);
  int links = 0;
  while (!pending.empty()) {
    const std::string name = std::move(pending.back());
    pending.pop_back();
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      if (levels.size() > 1) levels.pop_back();
      continue;
    }
    const Level& here = levels.back();
    const std::string shown = Joined(here.path, name);
    struct stat info {};
    if (::fstatat(here.fd.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
      Distrust("\"" + shown + "\" não pôde ser examinado: " + Error(errno));
    }
    if (S_ISLNK(info.st_mode)) {
      // The link is read where it stands, in a folder already checked; what it
      // names is walked the same way.
      if (!Trusted(info.st_uid)) Distrust("o link \"" + shown + "\" é de outro usuário");
      if (++links > kMaxLinks) Distrust("há links demais no caminho");
      const std::string target = LinkText(here.fd.get(), name, shown);
      if (!target.empty() && target.front() == '/') {
        levels.clear();
        levels.push_back(Root());
      }
      PushNames(pending, target);
      continue;
    }
    if (S_ISDIR(info.st_mode)) {
      FileDescriptor fd(OpenAt(here.fd.get(), name.c_str(), kFolderFlags));
      if (fd.get() < 0) {
        if (errno == ENOENT) return std::nullopt;
        Distrust("a pasta \"" + shown + "\" não pôde ser aberta: " + Error(errno));
      }
      levels.push_back(Checked(std::move(fd), shown));
      continue;
    }
    if (wantFolder) Distrust("\"" + shown + "\" não é uma pasta");
    // Anything else ends the path: a file with names after it is no folder,
    // and neither is one named with a final "/" (the system's ENOTDIR).
    if (MoreNames(pending)) return std::nullopt;
    if (!pending.empty()) Distrust("\"" + shown + "\" não é uma pasta");
    FileDescriptor fd(OpenAt(here.fd.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
      if (errno == ENOENT) return std::nullopt;
      Distrust("o arquivo \"" + shown + "\" não pôde ser aberto: " + Error(errno));
    }
    struct stat opened {};
    if (::fstat(fd.get(), &opened) != 0) Distrust("o arquivo \"" + shown + "\" não pôde ser aberto: " + Error(errno));
    if (!S_ISREG(opened.st_mode)) Distrust("\"" + shown + "\" não é um arquivo comum");
    if (!Trusted(opened.st_uid)) Distrust("o arquivo \"" + shown + "\" é de outro usuário");
    if (OthersMayWrite(opened)) Distrust("o arquivo \"" + shown + "\" pode ser gravado por outros usuários");
    // Others may put a file beside it in a sticky folder: not where the
    // program takes its code from.
    if (here.othersMayWrite) Distrust("a pasta \"" + here.path + "\" pode ser gravada por outros usuários");
    return TrustedFile{std::move(fd), shown};
  }
  // The path ends in a folder.
  if (!wantFolder) Distrust("\"" + levels.back().path + "\" não é um arquivo comum");
  if (levels.back().othersMayWrite)
    Distrust("a pasta \"" + levels.back().path + "\" pode ser gravada por outros usuários");
  return TrustedFile{std::move(levels.back().fd), levels.back().path};
}

}  // namespace

std::optional<TrustedFile> OpenTrustedFile(const std::string& path) { return Walk(path, false); }

bool CheckTrustedFolder(const std::string& path) { return Walk(path, true).has_value(); }

}  // namespace velnor
