#include "platform/private_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace velnor {
namespace {

std::string Quoted(const std::filesystem::path& path) { return "\"" + path.string() + "\""; }

}  // namespace

std::filesystem::path PrivateFolderPath() {
  const uid_t user = ::geteuid();
  std::error_code error;
  std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
  if (error) temporary = "/tmp";
  const std::filesystem::path own = (temporary / ("velnor-" + std::to_string(user))).lexically_normal();
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
    // The folder given to Qt as its runtime folder is this one already: a run
    // that started Qt early locks where the others do.
    std::filesystem::path given = std::filesystem::path(runtime).lexically_normal();
    if (!given.has_filename()) given = given.parent_path();
    struct stat info {};
    if (given != own && ::stat(runtime, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == user)
      return given / "velnor";
  }
  return own;
}

PrivateFolder PrivateFolder::Open() {
  std::filesystem::path path = PrivateFolderPath();
  const bool made = ::mkdir(path.c_str(), 0700) == 0;
  if (!made && errno != EEXIST)
    throw EPrivateFolder("a pasta " + Quoted(path) + " não pôde ser criada: " + std::strerror(errno));
  // Neither a link nor anything but a folder is opened, and nothing waits.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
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
  return PrivateFolder(std::move(path), std::move(fd));
}

}  // namespace velnor
