#include "platform/temporary_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <ctime>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <system_error>

#include "platform/background_work.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;

// Taken when the program is loaded, to the nanosecond: a run killed in the
// same second as this one started left files older than this.
const timespec kRunStart = [] {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return now;
}();

bool Before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

constexpr std::string_view kMarker = ".velnor-tmp-";
constexpr std::size_t kRandomLength = 6;

bool AllAlphanumeric(std::string_view text) {
  for (const char c : text)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

bool Alive(long pid) {
  if (pid == static_cast<long>(::getpid())) return true;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Once per folder and run.
bool FirstVisit(const fs::path& folder) {
  static std::mutex mutex;
  static std::set<std::string> visited;
  const std::lock_guard lock(mutex);
  return visited.insert(folder.lexically_normal().string()).second;
}

}  // namespace

timespec RunStart() { return kRunStart; }

long TemporaryFileWriter(std::string_view name) {
  if (!name.starts_with(kMarker) || name.size() < kMarker.size() + kRandomLength + 2) return -1;
  const std::string_view rest = name.substr(kMarker.size());
  const std::size_t dash = rest.size() - kRandomLength - 1;
  if (rest[dash] != '-' || !AllAlphanumeric(rest.substr(dash + 1))) return -1;
  const std::string_view digits = rest.substr(0, dash);
  int pid = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  if (error != std::errc() || end != digits.data() + digits.size() || pid <= 0 || digits[0] == '0') return -1;
  return pid;
}

void RemoveStaleTemporaries(const fs::path& folder) {
  const std::string path = folder.empty() ? std::string(".") : folder.string();
  struct CloseListing {
    void operator()(DIR* listing) const { ::closedir(listing); }
  };
  const std::unique_ptr<DIR, CloseListing> listing(::opendir(path.c_str()));
  if (!listing) return;
  const int fd = ::dirfd(listing.get());
  const uid_t user = ::geteuid();
  while (const dirent* entry = ::readdir(listing.get())) {
    const long writer = TemporaryFileWriter(entry->d_name);
    if (writer < 0 || Alive(writer)) continue;
    // Neither a link nor another user's file; and one made before this run.
    struct stat info {};
    if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != user || !Before(info.st_mtim, kRunStart))
      continue;
    ::unlinkat(fd, entry->d_name, 0);
  }
}

void RemoveStaleTemporariesOnce(const fs::path& folder) {
  // A folder of many files takes a while to list: the run does not wait for it.
  if (FirstVisit(folder)) StartInBackground([folder] { RemoveStaleTemporaries(folder); });
}

TemporaryFile CreateTemporaryBeside(const fs::path& destination) {
  const fs::path folder = destination.parent_path().empty() ? fs::path(".") : destination.parent_path();
  RemoveStaleTemporariesOnce(folder);
  std::string name =
      (folder / (std::string(kMarker) + std::to_string(::getpid()) + "-" + std::string(kRandomLength, 'X')))
          .string();
  // Created with O_EXCL, which never follows a link at the name.
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) throw EFileError(FileErrorMessage("gravar", destination, errno));
  return TemporaryFile{FileDescriptor(fd), fs::path(name)};
}

}  // namespace velnor
