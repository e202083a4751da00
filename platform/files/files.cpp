#include "platform/files/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/base/errors.h"
#include "platform/base/file_faults.h"
#include "platform/base/power_cut.h"
#include "platform/files/entered_folder.h"
#include "platform/files/file_descriptor.h"
#include "platform/files/file_identity.h"
#include "platform/files/temporary_files.h"

namespace velnor {
namespace {

[[noreturn]] void Fail(std::string_view action, const std::filesystem::path& path, int error) {
  throw EFileError(FileErrorMessage(action, path, error));
}

// The process's umask, read once: reading it means setting it, and the program
// changes it only at its start (KeepWritesFromEveryUser). Writing by every
// user is left out whatever it says.
mode_t CurrentUmask() {
  static const mode_t mask = [] {
    const mode_t current = ::umask(0);
    ::umask(current);
    return current | S_IWOTH;
  }();
  return mask;
}

}  // namespace

void KeepWritesFromEveryUser() { ::umask(CurrentUmask()); }

void KeepStandardStreamsOpen() {
  for (int stream = 0; stream <= 2; ++stream) {
    if (::fcntl(stream, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is the one missing.
    const int fd = ::open("/dev/null", O_RDWR);
    if (fd >= 0 && fd != stream) ::close(fd);
  }
}

namespace {

// The bytes up to the end or up to `limit`; false with errno set on a failure.
// `path` names the file for the seam.
bool ReadAll(int fd, std::string& bytes, std::size_t limit, const char* path) {
  if (FileFault(FileOperation::kRead, path)) return false;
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

std::optional<std::string> ReadFileBytes(const std::filesystem::path& path, Links links) {
  return ReadFileBytes(path, kFileReadLimit, "Arquivo", links);
}

std::optional<std::string> ReadFileBytes(const std::filesystem::path& path, std::size_t limit, std::string_view what,
                                         Links links) {
  // Opening a FIFO or a device does not wait for a writer or a medium.
  FileDescriptor fd(OpenAt(AT_FDCWD, path.c_str(),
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
  if (!ReadAll(fd.get(), bytes, limit == std::string::npos ? limit : limit + 1, path.c_str()))
    Fail("ler", path, errno);
  if (bytes.size() > limit) throw EFileError(TooLargeFileMessage(what, path, limit));
  return bytes;
}

std::optional<std::string> ReadRegularFileAt(int folder, const std::string& name, std::size_t limit) {
  FileDescriptor fd(OpenAt(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat info {};
  if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  std::string bytes;
  if (!ReadAll(fd.get(), bytes, limit == std::string::npos ? limit : limit + 1, name.c_str())) return std::nullopt;
  return bytes;
}

namespace {

// A file's place: a name in an open folder, or a path (`folder` AT_FDCWD);
// `shown` names it in messages.
struct Place {
  int folder = AT_FDCWD;
  std::string name;
  std::filesystem::path shown;
};

Place PathPlace(const std::filesystem::path& path) { return Place{AT_FDCWD, path.string(), path}; }
Place FolderPlace(const EnteredFolder& folder, const std::string& name) {
  return Place{folder.Descriptor(), name, folder / name};
}

// Writes every byte to the file `path` names; false with errno set on a failure.
bool WriteFile(int fd, std::string_view bytes, const std::filesystem::path& path) {
  if (FileFault(FileOperation::kWrite, path.c_str())) return false;
  if (power_cut::On()) power_cut::BeforeWrite(fd);
  return WriteAll(fd, bytes);
}

// With `written`, the file's status once written. The temporary file's name
// in the place's folder (its path for a path).
std::string WriteTemporary(const Place& destination, std::string_view bytes, mode_t mode,
                           struct stat* written = nullptr, Sync sync = Sync::kNow) {
  TemporaryFile temp = destination.folder == AT_FDCWD ? CreateTemporaryBeside(destination.shown)
                                                      : CreateTemporaryIn(destination.folder, destination.shown);
  // With Sync::kNow, on the disk before it takes the name: a power cut leaves
  // the old file or the new one whole.
  if (::fchmod(temp.fd.get(), mode) != 0 || !WriteFile(temp.fd.get(), bytes, destination.shown) ||
      (sync == Sync::kNow && SyncFile(temp.fd.get(), destination.shown.c_str()) != 0) ||
      (written != nullptr && ::fstat(temp.fd.get(), written) != 0) || temp.fd.Close() != 0) {
    const int error = errno;
    UnlinkAt(destination.folder, temp.path.c_str());
    Fail("gravar", destination.shown, error);
  }
  return temp.path.string();
}

// Renames a temporary file of the place's folder over the place, then (with
// Sync::kNow) syncs the folder, so that the name stays after a power cut: 0, or
// the reason it could not be (errno), the temporary file then removed.
int RenameOver(const std::string& temp, const Place& target, Sync sync = Sync::kNow) {
  if (RenameAt(target.folder, temp.c_str(), target.folder, target.name.c_str()) != 0) {
    const int error = errno;
    UnlinkAt(target.folder, temp.c_str());
    return error;
  }
  if (sync == Sync::kByCaller) return 0;
  return SyncFolderOf(target.folder, target.name.c_str()) == 0 ? 0 : errno;
}

// Writes the bytes to a temporary file beside `target` and renames it over the
// target. Returns the file written: as it stands at the name, or, when another
// hand put a file there at once, as it was before the rename (then it matches
// nothing at the name).
FileIdentity WriteBeside(const Place& target, std::string_view bytes, mode_t mode, Sync sync = Sync::kNow) {
  struct stat written {};
  if (const int error = RenameOver(WriteTemporary(target, bytes, mode, &written, sync), target, sync))
    Fail("gravar", target.shown, error);
  struct stat placed {};
  if (::fstatat(target.folder, target.name.c_str(), &placed, AT_SYMLINK_NOFOLLOW) == 0 &&
      placed.st_dev == written.st_dev && placed.st_ino == written.st_ino)
    return IdentityOf(placed);
  return IdentityOf(written);
}

// The mode of a file written over `existing`: its permission bits when it is a
// regular file of the running user's own, never set-ID, sticky or writable by
// every user; else
// `newFileMode` less the umask. Another user's bits, in a folder shared with
// them, are theirs to choose, not the program's to copy.
mode_t KeptMode(bool exists, const struct stat& existing, mode_t newFileMode) {
  if (exists && S_ISREG(existing.st_mode) && existing.st_uid == ::geteuid())
    return existing.st_mode & 0777 & ~S_IWOTH;
  return newFileMode & ~CurrentUmask();
}

// True when it wrote, false when the file was kept.
bool Replace(const Place& place, std::string_view bytes, mode_t newFileMode, bool keepSameContent, Links links,
             Sync sync = Sync::kNow) {
  struct stat existing {};
  const bool exists = ::fstatat(place.folder, place.name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists && S_ISLNK(existing.st_mode) && links == Links::kRefuse) Fail("gravar", place.shown, ELOOP);
  // A link, or anything else that is not a regular file, is replaced as a new file.
  const bool regular = exists && S_ISREG(existing.st_mode);
  // A file nobody may write is read-only, for the superuser too.
  if (regular && (existing.st_mode & 0222) == 0) Fail("gravar", place.shown, EACCES);
  if (regular && ::faccessat(place.folder, place.name.c_str(), W_OK, 0) != 0) Fail("gravar", place.shown, errno);
  // Changed meanwhile, or unreadable: it is written anew. Only a file of the
  // user's own with one name is kept: another user's is neither read nor
  // taken for the run's, whatever it holds.
  if (keepSameContent && regular && existing.st_uid == ::geteuid() && existing.st_nlink == 1 &&
      static_cast<std::size_t>(existing.st_size) == bytes.size() &&
      ReadRegularFileAt(place.folder, place.name, bytes.size()) == bytes)
    return false;
  WriteBeside(place, bytes, KeptMode(exists, existing, newFileMode), sync);
  return true;
}

}  // namespace

void ReplaceFileContent(const std::filesystem::path& path, std::string_view bytes,
                        mode_t newFileMode, Links links) {
  Replace(PathPlace(path), bytes, newFileMode, false, links);
}

void ReplaceChangedFileContent(const std::filesystem::path& path, std::string_view bytes,
                               mode_t newFileMode) {
  Replace(PathPlace(path), bytes, newFileMode, true, Links::kFollow);
}

bool ReplaceChangedFileContent(const EnteredFolder& folder, const std::string& name, std::string_view bytes,
                               mode_t newFileMode, Sync sync) {
  return Replace(FolderPlace(folder, name), bytes, newFileMode, true, Links::kFollow, sync);
}

std::filesystem::path WriteTemporaryBeside(const std::filesystem::path& destination, std::string_view bytes,
                                           mode_t newFileMode) {
  return WriteTemporary(PathPlace(destination), bytes, newFileMode & ~CurrentUmask());
}

FileIdentity PlaceFileContent(const std::filesystem::path& path, std::string_view bytes, mode_t newFileMode) {
  return WriteBeside(PathPlace(path), bytes, newFileMode & ~CurrentUmask());
}

FileIdentity PlaceFileContent(const EnteredFolder& folder, const std::string& name, std::string_view bytes,
                              mode_t newFileMode, Sync sync) {
  return WriteBeside(FolderPlace(folder, name), bytes, newFileMode & ~CurrentUmask(), sync);
}

void SyncFileSystemOfFolder(const EnteredFolder& folder) {
  if (SyncFileSystemOf(folder.Descriptor(), folder.Path().c_str()) != 0) Fail("gravar", folder.Path(), errno);
}

namespace {

// Why the file found at a name is not one the running user alone writes to;
// empty for a regular file of the user's own with one name.
std::string_view AnotherHandsFile(const struct stat& found) {
  if (S_ISLNK(found.st_mode)) return "é um link simbólico";
  if (!S_ISREG(found.st_mode)) return "não é um arquivo comum";
  if (found.st_uid != ::geteuid()) return "é de outro usuário";
  if (found.st_nlink > 1) return "tem outro nome (link físico)";
  return {};
}

// Replaces the file found at the name (`why` it is not the user's own) by a
// new empty file of the user's own; nothing is written through it.
void ReplaceAnotherHandsFile(const std::filesystem::path& path, std::string_view why, mode_t newFileMode) {
  const Place place = PathPlace(path);
  if (const int error = RenameOver(WriteTemporary(place, "", newFileMode & ~CurrentUmask()), place))
    throw EFileError("O arquivo \"" + path.string() + "\" " + std::string(why) + " e não pôde ser substituído: " +
                     std::strerror(error));
}

// Opens the file for appending (`access` O_WRONLY or O_RDWR), making it when
// none stands at the name. Only a regular file of the running user's own with
// one name is opened, checked on the open file; anything else found there is
// first replaced by a new empty file, so that nothing is written through it.
// `made` tells whether the file is new (its name then still to be synced).
FileDescriptor OpenForAppend(const std::filesystem::path& path, int access, mode_t newFileMode, bool& made) {
  const int flags = access | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  // Another hand planting at the name again and again is given up on.
  for (int attempt = 0; attempt < 3; ++attempt) {
    FileDescriptor fd(OpenAt(AT_FDCWD, path.c_str(), flags));
    made = false;
    if (fd.get() < 0 && errno == ENOENT) {
      fd = FileDescriptor(OpenAt(AT_FDCWD, path.c_str(), flags | O_CREAT | O_EXCL, newFileMode & ~CurrentUmask()));
      made = fd.get() >= 0;
    }
    const int error = fd.get() < 0 ? errno : 0;
    // A link, a FIFO or socket nobody reads, a file this user may not write,
    // or one made at once by another run: what stands at the name tells.
    if (fd.get() < 0 && error != ELOOP && error != ENXIO && error != EACCES && error != EEXIST)
      Fail("gravar", path, error);
    struct stat found {};
    if (fd.get() >= 0 ? ::fstat(fd.get(), &found) != 0 : ::lstat(path.c_str(), &found) != 0)
      Fail("gravar", path, fd.get() >= 0 ? errno : error);
    const std::string_view why = AnotherHandsFile(found);
    if (why.empty()) {
      // A file kept from before (an earlier version, a `touch`) is narrowed
      // to what a new one would be given: a log stays its owner's alone.
      if (fd.get() >= 0 && (found.st_mode & 07777 & ~newFileMode) != 0 &&
          ::fchmod(fd.get(), found.st_mode & 07777 & newFileMode) != 0)
        Fail("gravar", path, errno);
      if (fd.get() >= 0) return fd;
      // The user's own file that refuses the write (read-only) stays as it is.
      if (error != EEXIST) Fail("gravar", path, error);
      continue;
    }
    ReplaceAnotherHandsFile(path, why, newFileMode);
  }
  Fail("gravar", path, ELOOP);
}

// Appends to the open file so that it holds whole lines only (AppendWholeLines);
// the file's status after the write.
struct stat WriteWholeLines(const FileDescriptor& fd, const std::filesystem::path& path, std::string_view bytes,
                            bool endCutLine, Sync sync = Sync::kNow) {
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
  // One write of whole lines, synced (Sync::kNow): a failure part-way, or a
  // sync that fails, leaves the file as it was before.
  if (!WriteFile(fd.get(), bytes, path) || (sync == Sync::kNow && SyncFile(fd.get(), path.c_str()) != 0)) {
    const int error = errno;
    if (::ftruncate(fd.get(), before.st_size) != 0) {
      // The cut cannot be undone; the error that caused it is the one told.
    }
    Fail("gravar", path, error);
  }
  struct stat after {};
  if (::fstat(fd.get(), &after) != 0) Fail("gravar", path, errno);
  return after;
}

void RemoveStaleTemporariesBeside(const std::filesystem::path& path) {
  RemoveStaleTemporariesOnce(path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path());
}

}  // namespace

void ReplaceUnlessOwnFile(const std::filesystem::path& path, mode_t newFileMode) {
  struct stat found {};
  if (::lstat(path.c_str(), &found) != 0) {
    if (errno == ENOENT) return;
    Fail("gravar", path, errno);
  }
  const std::string_view why = AnotherHandsFile(found);
  if (!why.empty()) ReplaceAnotherHandsFile(path, why, newFileMode);
}

std::optional<std::string> ReadOwnFileBytes(const std::filesystem::path& path) {
  FileDescriptor fd(OpenAt(AT_FDCWD, path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT || errno == ELOOP || errno == EACCES) return std::nullopt;
    Fail("ler", path, errno);
  }
  struct stat found {};
  if (::fstat(fd.get(), &found) != 0) Fail("ler", path, errno);
  if (!AnotherHandsFile(found).empty()) return std::nullopt;
  std::string bytes;
  if (!ReadAll(fd.get(), bytes, kFileReadLimit + 1, path.c_str())) Fail("ler", path, errno);
  if (bytes.size() > kFileReadLimit) throw EFileError(TooLargeFileMessage("Arquivo", path, kFileReadLimit));
  return bytes;
}

void AppendToFile(const std::filesystem::path& path, std::string_view bytes, mode_t newFileMode) {
  bool made = false;
  FileDescriptor fd = OpenForAppend(path, O_WRONLY, newFileMode, made);
  if (!WriteFile(fd.get(), bytes, path) || SyncFile(fd.get(), path.c_str()) != 0 || fd.Close() != 0 ||
      (made && SyncFolderOf(AT_FDCWD, path.c_str()) != 0))
    Fail("gravar", path, errno);
}

void AppendWholeLines(const std::filesystem::path& path, std::string_view bytes, bool endCutLine,
                      mode_t newFileMode) {
  RemoveStaleTemporariesBeside(path);
  bool made = false;
  FileDescriptor fd = OpenForAppend(path, O_RDWR, newFileMode, made);
  WriteWholeLines(fd, path, bytes, endCutLine);
  if (fd.Close() != 0 || (made && SyncFolderOf(AT_FDCWD, path.c_str()) != 0)) Fail("gravar", path, errno);
}

std::optional<FileIdentity> AppendWholeLinesToSameFile(const std::filesystem::path& path, std::string_view bytes,
                                                       const FileIdentity& file, Sync sync) {
  RemoveStaleTemporariesBeside(path);
  FileDescriptor fd(OpenAt(AT_FDCWD, path.c_str(), O_RDWR | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat found {};
  if (fd.get() < 0 || ::fstat(fd.get(), &found) != 0 || IdentityOf(found) != file) return std::nullopt;
  const FileIdentity written = IdentityOf(WriteWholeLines(fd, path, bytes, false, sync));
  if (fd.Close() != 0) Fail("gravar", path, errno);
  return written;
}

bool SyncSameFile(const std::filesystem::path& path, const FileIdentity& file) {
  FileDescriptor fd(OpenAt(AT_FDCWD, path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat found {};
  if (fd.get() < 0 || ::fstat(fd.get(), &found) != 0 || IdentityOf(found) != file) return false;
  if (SyncFile(fd.get(), path.c_str()) != 0) Fail("gravar", path, errno);
  return true;
}

}  // namespace velnor
