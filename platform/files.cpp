#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

namespace {

// Every byte up to the end; false with errno set on a failure.
bool ReadAll(int fd, std::string& bytes) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

std::optional<std::string> ReadFileBytes(const std::filesystem::path& path, Links links) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | (links == Links::kRefuse ? O_NOFOLLOW : 0)));
  if (fd.get() < 0) {
    if (errno == ENOENT) return std::nullopt;
    Fail("ler", path, errno);
  }
  std::string bytes;
  if (!ReadAll(fd.get(), bytes)) Fail("ler", path, errno);
  return bytes;
}

std::optional<std::string> ReadRegularFileAt(int folder, const std::string& name) {
  FileDescriptor fd(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat info {};
  if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  std::string bytes;
  if (!ReadAll(fd.get(), bytes)) return std::nullopt;
  return bytes;
}

namespace {

void Replace(const std::filesystem::path& path, std::string_view bytes, mode_t newFileMode,
             bool keepSameContent, Links links) {
  // A symbolic link keeps pointing at the file it names, whose content is replaced.
  std::filesystem::path target = path;
  struct stat existing {};
  bool exists = ::lstat(path.c_str(), &existing) == 0;
  if (exists && S_ISLNK(existing.st_mode) && links == Links::kRefuse) Fail("gravar", path, ELOOP);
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
                        mode_t newFileMode, Links links) {
  Replace(path, bytes, newFileMode, false, links);
}

void ReplaceChangedFileContent(const std::filesystem::path& path, std::string_view bytes,
                               mode_t newFileMode) {
  Replace(path, bytes, newFileMode, true, Links::kFollow);
}

void AppendToFile(const std::filesystem::path& path, std::string_view bytes, mode_t newFileMode) {
  FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, newFileMode));
  if (fd.get() < 0 || !WriteAll(fd.get(), bytes) || fd.Close() != 0) Fail("gravar", path, errno);
}

}  // namespace velnor
