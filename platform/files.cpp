#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/errors.h"
#include "platform/file_descriptor.h"
#include "platform/temporary_files.h"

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

// The bytes up to the end or up to `limit`; false with errno set on a failure.
bool ReadAll(int fd, std::string& bytes, std::size_t limit = std::string::npos) {
  char buffer[65536];
  while (bytes.size() < limit) {
    const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, limit - bytes.size()));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

std::string NotRegularFileMessage(std::string_view what, const std::filesystem::path& path) {
  return std::string(what) + " não é um arquivo comum: " + path.string();
}

std::string TooLargeFileMessage(std::string_view what, const std::filesystem::path& path, std::size_t limit) {
  return std::string(what) + " maior que " + std::to_string(limit >> 20) + " MB: " + path.string();
}

std::optional<std::string> ReadFileBytes(const std::filesystem::path& path, Links links) {
  return ReadFileBytes(path, kFileReadLimit, "Arquivo", links);
}

std::optional<std::string> ReadFileBytes(const std::filesystem::path& path, std::size_t limit, std::string_view what,
                                         Links links) {
  // Opening a FIFO or a device does not wait for a writer or a medium.
  FileDescriptor fd(::open(path.c_str(),
                           O_RDONLY | O_NONBLOCK | O_CLOEXEC | (links == Links::kRefuse ? O_NOFOLLOW : 0)));
  if (fd.get() < 0) {
    if (errno == ENOENT) return std::nullopt;
    Fail("ler", path, errno);
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) Fail("ler", path, errno);
  if (!S_ISREG(info.st_mode)) throw EFileError(NotRegularFileMessage(what, path));
  std::string bytes;
  // Room for the file as it stands, within the limit, so that its bytes are
  // not moved as they come.
  const auto size = static_cast<std::uint64_t>(std::max<off_t>(info.st_size, 0));
  bytes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(size, std::min(limit, kFileReadLimit))) + 1);
  if (!ReadAll(fd.get(), bytes, limit == std::string::npos ? limit : limit + 1)) Fail("ler", path, errno);
  if (bytes.size() > limit) throw EFileError(TooLargeFileMessage(what, path, limit));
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

std::filesystem::path WriteTemporary(const std::filesystem::path& destination, std::string_view bytes,
                                     mode_t mode, const std::filesystem::path& named) {
  TemporaryFile temp = CreateTemporaryBeside(destination);
  if (::fchmod(temp.fd.get(), mode) != 0 || !WriteAll(temp.fd.get(), bytes) || temp.fd.Close() != 0) {
    const int error = errno;
    ::unlink(temp.path.c_str());
    Fail("gravar", named, error);
  }
  return temp.path;
}

// Writes the bytes to a temporary file beside `target` and renames it over the
// target; failures name `named`.
void WriteBeside(const std::filesystem::path& target, std::string_view bytes, mode_t mode,
                 const std::filesystem::path& named) {
  const std::filesystem::path temp = WriteTemporary(target, bytes, mode, named);
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    Fail("gravar", named, error);
  }
}

// The mode of a file written over `existing`: its permission bits when it is a
// regular file of the running user's own, never set-ID or sticky; else
// `newFileMode` less the umask. Another user's bits, in a folder shared with
// them, are theirs to choose, not the program's to copy.
mode_t KeptMode(bool exists, const struct stat& existing, mode_t newFileMode) {
  if (exists && S_ISREG(existing.st_mode) && existing.st_uid == ::geteuid()) return existing.st_mode & 0777;
  return newFileMode & ~CurrentUmask();
}

void Replace(const std::filesystem::path& path, std::string_view bytes, mode_t newFileMode,
             bool keepSameContent, Links links) {
  struct stat existing {};
  const bool exists = ::lstat(path.c_str(), &existing) == 0;
  if (exists && S_ISLNK(existing.st_mode) && links == Links::kRefuse) Fail("gravar", path, ELOOP);
  // A link, or anything else that is not a regular file, is replaced as a new file.
  const bool regular = exists && S_ISREG(existing.st_mode);
  // A file nobody may write is read-only, for the superuser too.
  if (regular && (existing.st_mode & 0222) == 0) Fail("gravar", path, EACCES);
  if (regular && ::access(path.c_str(), W_OK) != 0) Fail("gravar", path, errno);
  if (keepSameContent && regular && static_cast<std::size_t>(existing.st_size) == bytes.size()) {
    std::optional<std::string> current;
    try {
      current = ReadFileBytes(path, bytes.size(), "Arquivo", Links::kRefuse);
    } catch (const EFileError&) {
      // Changed meanwhile, or unreadable: it is written anew.
    }
    if (current && *current == bytes) return;
  }
  WriteBeside(path, bytes, KeptMode(exists, existing, newFileMode), path);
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

std::filesystem::path WriteTemporaryBeside(const std::filesystem::path& destination, std::string_view bytes,
                                           mode_t newFileMode) {
  return WriteTemporary(destination, bytes, newFileMode & ~CurrentUmask(), destination);
}

void PlaceFileContent(const std::filesystem::path& path, std::string_view bytes, mode_t newFileMode) {
  WriteBeside(path, bytes, newFileMode & ~CurrentUmask(), path);
}

namespace {

// Opens the file for appending (`access` O_WRONLY or O_RDWR), making it when
// missing. A link, a hard link or anything but a regular file at the name is
// first replaced by a new empty file, so that nothing is written through it.
FileDescriptor OpenForAppend(const std::filesystem::path& path, int access, mode_t newFileMode) {
  for (int attempt = 0;; ++attempt) {
    FileDescriptor fd(
        ::open(path.c_str(), access | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, newFileMode));
    if (fd.get() < 0 && errno != ELOOP && errno != ENXIO) Fail("gravar", path, errno);
    struct stat info {};
    if (fd.get() >= 0) {
      if (::fstat(fd.get(), &info) != 0) Fail("gravar", path, errno);
      if (S_ISREG(info.st_mode) && info.st_nlink <= 1) return fd;
    }
    // Another hand planting at the name again and again is given up on.
    if (attempt == 2) Fail("gravar", path, ELOOP);
    WriteBeside(path, "", newFileMode & ~CurrentUmask(), path);
  }
}

}  // namespace

void AppendToFile(const std::filesystem::path& path, std::string_view bytes, mode_t newFileMode) {
  FileDescriptor fd = OpenForAppend(path, O_WRONLY, newFileMode);
  if (!WriteAll(fd.get(), bytes) || fd.Close() != 0) Fail("gravar", path, errno);
}

void AppendWholeLines(const std::filesystem::path& path, std::string_view bytes, bool endCutLine,
                      mode_t newFileMode) {
  RemoveStaleTemporariesOnce(path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path());
  FileDescriptor fd = OpenForAppend(path, O_RDWR, newFileMode);
  // Other runs append to the same file: none writes between the length read
  // here and the end of this write or its cutting back. A file system without
  // locks still takes the lines.
  while (::flock(fd.get(), LOCK_EX) != 0 && errno == EINTR) {
  }
  struct stat before {};
  if (::fstat(fd.get(), &before) != 0) Fail("gravar", path, errno);
  std::string text;
  char last = '\n';
  if (endCutLine && before.st_size > 0 && ::pread(fd.get(), &last, 1, before.st_size - 1) != 1) last = '\n';
  // A line an earlier program left cut is ended before the new ones.
  if (last != '\n') {
    text = "\r\n";
    text += bytes;
    bytes = text;
  }
  if (!WriteAll(fd.get(), bytes)) {
    const int error = errno;
    if (::ftruncate(fd.get(), before.st_size) != 0) {
      // The cut cannot be undone; the error that caused it is the one told.
    }
    Fail("gravar", path, error);
  }
  if (fd.Close() != 0) Fail("gravar", path, errno);
}

}  // namespace velnor
