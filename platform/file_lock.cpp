/*
 * Opens or creates a lock file in a private folder, checks it, then waits until this process holds
 * it exclusively.
 */
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace velnor {

FileLock::FileLock(const PrivateFolder& folder, const std::string& name)
    // No link is followed and nothing such as a FIFO makes the opening wait.
    : fd_(::openat(folder.Descriptor(), name.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                   0600)) {
  const std::string path = "\"" + (folder.Path() / name).string() + "\"";
  if (fd_.get() < 0) throw EFileLock("o arquivo " + path + " não pôde ser aberto: " + std::strerror(errno));
  // Checked on the open descriptor before locking, so a file of another user or kind is never
  // waited on.
  struct stat info {};
  if (::fstat(fd_.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
    throw EFileLock(path + " não é um arquivo comum deste usuário");
  int result;
  // A signal can interrupt the wait, which then starts again; other errors raise.
  do {
    result = ::flock(fd_.get(), LOCK_EX);
  } while (result != 0 && errno == EINTR);
  if (result != 0) throw EFileLock("o arquivo " + path + " não pôde ser travado: " + std::strerror(errno));
}

}  // namespace velnor
