#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/errors.h"
#include "platform/file_descriptor.h"

namespace velnor {
namespace {

[[noreturn]] void Fail(std::string_view action, const std::filesystem::path& path, int error) {
  throw EFileError(FileErrorMessage(action, path, error));
}

// The process's umask, read once: reading it means setting it, and the program
// never changes it.
mode_t CurrentUmask() {
  static const mode_t mask = [] {
    const mode_t current = ::umask(0);
    ::umask(current);
    return current;
  }();
  return mask;
}

}  // namespace

std::string FileErrorMessage(std::string_view action, const std::filesystem::path& path,
                             int error) {
  return "Não foi possível " + std::string(action) + " o arquivo \"" + path.string() +
         "\": " + std::strerror(error);
}

std::optional<std::string> ReadFileBytes(const std::filesystem::path& path, std::size_t limit) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) return std::nullopt;
    Fail("ler", path, errno);
  }
  std::string bytes;
  char buffer[65536];
  while (bytes.size() < limit) {
    const ssize_t n = ::read(fd.get(), buffer, std::min(sizeof buffer, limit - bytes.size()));
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("ler", path, errno);
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

namespace {

void Replace(const std::filesystem::path& path, std::string_view bytes, mode_t newFileMode,
             bool keepSameContent) {
  // A symbolic link keeps pointing at the file it names, whose content is replaced.
  std::filesystem::path target = path;
  struct stat existing {};
  bool exists = ::lstat(path.c_str(), &existing) == 0;
  if (exists && S_ISLNK(existing.st_mode)) {
    std::error_code ec;
    target = std::filesystem::weakly_canonical(path, ec);
    if (ec) target = path;
    exists = ::stat(target.c_str(), &existing) == 0;
  }
  // A file nobody may write is read-only, for the superuser too.
  if (exists && (existing.st_mode & 0222) == 0) Fail("gravar", path, EACCES);
  if (exists && ::access(target.c_str(), W_OK) != 0) Fail("gravar", path, errno);
  if (keepSameContent && exists && S_ISREG(existing.st_mode) &&
      static_cast<std::size_t>(existing.st_size) == bytes.size()) {
    const std::optional<std::string> current = ReadFileBytes(target);
    if (current && *current == bytes) return;
  }

  const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
  std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  FileDescriptor fd(::mkstemp(temp.data()));
  if (fd.get() < 0) Fail("gravar", path, errno);
  const mode_t mode = exists ? (existing.st_mode & 07777) : (newFileMode & ~CurrentUmask());
  if (::fchmod(fd.get(), mode) != 0 || !WriteAll(fd.get(), bytes) || fd.Close() != 0 ||
      ::rename(temp.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    Fail("gravar", path, error);
  }
}

}  // namespace

void ReplaceFileContent(const std::filesystem::path& path, std::string_view bytes,
                        mode_t newFileMode) {
  Replace(path, bytes, newFileMode, false);
}

void ReplaceChangedFileContent(const std::filesystem::path& path, std::string_view bytes,
                               mode_t newFileMode) {
  Replace(path, bytes, newFileMode, true);
}

void AppendToFile(const std::filesystem::path& path, std::string_view bytes) {
  FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
  if (fd.get() < 0 || !WriteAll(fd.get(), bytes) || fd.Close() != 0) Fail("gravar", path, errno);
}

}  // namespace velnor
