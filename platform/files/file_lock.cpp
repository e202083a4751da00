#include "platform/files/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/base/file_faults.h"

namespace velnor {

FileLock::FileLock(const PrivateFolder& folder, const std::string& name)
    : folder_(::fcntl(folder.Descriptor(), F_DUPFD_CLOEXEC, 0)), name_(name) {
  const std::string path = "\"" + (folder.Path() / name).string() + "\"";
  for (;;) {
    // No link is followed and nothing such as a FIFO makes the opening wait.
    FileDescriptor fd(
        OpenAt(folder_.get(), name.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    if (fd.get() < 0) throw EFileLock("o arquivo " + path + " não pôde ser aberto: " + std::strerror(errno));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
      throw EFileLock(path + " não é um arquivo comum deste usuário");
    int result;
    do {
      result = ::flock(fd.get(), LOCK_EX);
    } while (result != 0 && errno == EINTR);
    if (result != 0) throw EFileLock("o arquivo " + path + " não pôde ser travado: " + std::strerror(errno));
    // The run this one waited for removed the file it held: the lock is on the
    // file now at the name, or on none.
    struct stat named {};
    if (::fstatat(folder_.get(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == info.st_dev &&
        named.st_ino == info.st_ino) {
      fd_ = std::move(fd);
      return;
    }
  }
}

FileLock::~FileLock() {
  // Removed while still held; the lock goes with the descriptor after.
  UnlinkAt(folder_.get(), name_.c_str());
}

}  // namespace velnor
