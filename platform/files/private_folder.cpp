#include "platform/files/private_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base/file_faults.h"
#include "platform/base/home_folder.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;

std::string Quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

fs::path TemporaryPrivateFolder() {
  std::error_code error;
  fs::path temporary = fs::temp_directory_path(error);
  if (error) temporary = "/tmp";
  return (temporary / ("velnor-" + std::to_string(::geteuid()))).lexically_normal();
}

// Empty without a home.
fs::path CachePrivateFolder() {
  const fs::path cache = UserBaseFolder("XDG_CACHE_HOME", ".cache");
  return cache.empty() ? cache : (cache / "velnor").lexically_normal();
}

}  // namespace

std::vector<fs::path> PrivateFolderPaths() {
  const fs::path temporary = TemporaryPrivateFolder();
  const fs::path cache = CachePrivateFolder();
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
    // The folder given to Qt as its runtime folder is one of these already: a
    // run that started Qt early locks where the others do.
    fs::path given = fs::path(runtime).lexically_normal();
    if (!given.has_filename()) given = given.parent_path();
    struct stat info {};
    if (given != temporary && given != cache && ::stat(runtime, &info) == 0 && S_ISDIR(info.st_mode) &&
        info.st_uid == ::geteuid())
      return {given / "velnor"};
  }
  if (cache.empty()) return {temporary};
  // Once a run had to go to the cache folder, every later run goes there first.
  struct stat info {};
  if (::lstat(cache.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return {cache, temporary};
  return {temporary, cache};
}

PrivateFolder PrivateFolder::Open() {
  const std::vector<fs::path> paths = PrivateFolderPaths();
  const fs::path cache = CachePrivateFolder();
  std::string reasons;
  for (const fs::path& path : paths) {
    try {
      return OpenFolder(path, path == cache);
    } catch (const EPrivateFolder& e) {
      reasons += (reasons.empty() ? "" : "; ") + std::string(e.what());
    }
  }
  throw EPrivateFolder(reasons);
}

PrivateFolder PrivateFolder::OpenFolder(const fs::path& path, bool makeParent) {
  if (makeParent) MakeFolderAt(AT_FDCWD, path.parent_path().c_str(), 0700);
  const bool made = MakeFolderAt(AT_FDCWD, path.c_str(), 0700) == 0;
  if (!made && errno != EEXIST)
    throw EPrivateFolder("a pasta " + Quoted(path) + " não pôde ser criada: " + std::strerror(errno));
  // Neither a link nor anything but a folder is opened, and nothing waits.
  FileDescriptor fd(OpenAt(AT_FDCWD, path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ELOOP || errno == ENOTDIR) throw EPrivateFolder(Quoted(path) + " não é uma pasta");
    throw EPrivateFolder("a pasta " + Quoted(path) + " não pôde ser aberta: " + std::strerror(errno));
  }
  // The umask may have taken rights away from a folder made just now.
  if (made) ::fchmod(fd.get(), 0700);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0)
    throw EPrivateFolder("a pasta " + Quoted(path) + " não pôde ser lida: " + std::strerror(errno));
  if (info.st_uid != ::geteuid()) throw EPrivateFolder("a pasta " + Quoted(path) + " é de outro usuário");
  if ((info.st_mode & 07777) != 0700)
    throw EPrivateFolder("a pasta " + Quoted(path) + " não tem permissão 0700");
  return PrivateFolder(path, std::move(fd));
}

}  // namespace velnor
