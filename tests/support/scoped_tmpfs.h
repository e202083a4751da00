#pragma once

// A small tmpfs mounted on a folder for the life of the object, for tests that
// fill a file system to a few free pages. Mounting needs the superuser: a test
// skips when Mounted() is false.

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace velnor::test {

class ScopedTmpfs {
 public:
  static constexpr std::size_t kPage = 4096;

  ScopedTmpfs(const std::filesystem::path& folder, std::size_t pages) : folder_(folder) {
    std::filesystem::create_directories(folder);
    const std::string options = "size=" + std::to_string(pages * kPage) + ",mode=0755";
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0)
      mounted_ = true;
    else
      error_ = std::strerror(errno);
  }
  ~ScopedTmpfs() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  ScopedTmpfs(const ScopedTmpfs&) = delete;
  ScopedTmpfs& operator=(const ScopedTmpfs&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& Error() const { return error_; }

  std::size_t FreePages() const {
    struct statvfs s {};
    ::statvfs(folder_.c_str(), &s);
    return static_cast<std::size_t>(s.f_bavail) * s.f_frsize / kPage;
  }

  // Fills the file system with one file until `pages` pages stay free.
  void LeaveFree(std::size_t pages) {
    FreeAll();
    const std::size_t free = FreePages();
    if (free <= pages) return;
    const int fd = ::open(Filler().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    ::fallocate(fd, 0, 0, static_cast<off_t>((free - pages) * kPage));
    ::close(fd);
  }
  void FreeAll() {
    std::error_code ignored;
    std::filesystem::remove(Filler(), ignored);
  }
  std::filesystem::path Filler() const { return folder_ / "enchimento.bin"; }

 private:
  std::filesystem::path folder_;
  bool mounted_ = false;
  std::string error_;
};

}  // namespace velnor::test
