#include "platform/files/temporary_files.h"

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
#include <random>
#include <set>
#include <string>
#include <system_error>

#include "platform/base/background_work.h"
#include "platform/base/errors.h"
#include "platform/base/file_faults.h"
#include "platform/base/power_cut.h"
#include "platform/files/file_messages.h"
#include "platform/files/folder_listing.h"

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

// The swept folders of the run in use; null outside any run.
std::atomic<SweptFolders*> runInUse{nullptr};

}  // namespace

SweptFolders& CurrentSweptFolders() {
  if (SweptFolders* run = runInUse.load()) return *run;
  static SweptFolders process{SweptFolders::ProcessOwn{}};
  return process;
}

SweptFolders::SweptFolders() : before_(runInUse.exchange(this)), inUse_(true) {}

SweptFolders::SweptFolders(ProcessOwn) {}

SweptFolders::~SweptFolders() {
  // A run that ends before a later one leaves that one in use.
  SweptFolders* self = this;
  if (inUse_) runInUse.compare_exchange_strong(self, before_);
}

bool SweptFolders::FirstVisit(const fs::path& folder) {
  const std::lock_guard lock(mutex_);
  return visited_.insert(folder.lexically_normal().string()).second;
}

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

namespace {

// Removes the stale temporaries of the open folder `fd`.
void RemoveStaleTemporariesIn(int fd) {
  const uid_t user = ::geteuid();
  for (const std::string& name : ListFolderAt(fd).value_or(std::vector<std::string>{})) {
    const long writer = TemporaryFileWriter(name);
    if (writer < 0 || Alive(writer)) continue;
    // Neither a link nor another user's file; and one made before this run.
    struct stat info {};
    if (::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != user || !Before(info.st_mtim, kRunStart))
      continue;
    UnlinkAt(fd, name.c_str());
  }
}

std::string RandomName() {
  static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::mutex mutex;
  static std::mt19937 generator{std::random_device{}()};
  const std::lock_guard lock(mutex);
  std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
  std::string name = std::string(kMarker) + std::to_string(::getpid()) + "-";
  for (std::size_t k = 0; k < kRandomLength; ++k) name += kLetters[pick(generator)];
  return name;
}

}  // namespace

void RemoveStaleTemporaries(const fs::path& folder) {
  const std::string path = folder.empty() ? std::string(".") : folder.string();
  const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() >= 0) RemoveStaleTemporariesIn(fd.get());
}

void RemoveStaleTemporariesOnce(const fs::path& folder, int descriptor) {
  // A folder of many files takes a while to list: the run does not wait for it.
  if (!CurrentSweptFolders().FirstVisit(folder)) return;
  if (descriptor < 0) {
    StartInBackground([folder] { RemoveStaleTemporaries(folder); });
    return;
  }
  // A listing of its own of the open folder, which the caller may close meanwhile.
  auto listed = std::make_shared<FileDescriptor>(::openat(descriptor, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (listed->get() < 0) return;
  StartInBackground([listed] { RemoveStaleTemporariesIn(listed->get()); });
}

TemporaryFile CreateTemporaryBeside(const fs::path& destination) {
  const fs::path folder = destination.parent_path().empty() ? fs::path(".") : destination.parent_path();
  RemoveStaleTemporariesOnce(folder);
  std::string name =
      (folder / (std::string(kMarker) + std::to_string(::getpid()) + "-" + std::string(kRandomLength, 'X')))
          .string();
  // Created with O_EXCL, which never follows a link at the name.
  const int fd = FileFault(FileOperation::kCreate, name.c_str()) ? -1 : ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) throw EFileError(FileErrorMessage("gravar", destination, errno));
  if (power_cut::On()) power_cut::Made(AT_FDCWD, name.c_str());
  return TemporaryFile{FileDescriptor(fd), fs::path(name)};
}

TemporaryFile CreateTemporaryIn(int folder, const fs::path& destination) {
  RemoveStaleTemporariesOnce(destination.parent_path(), folder);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = RandomName();
    // O_EXCL never follows a link at the name.
    const int fd = OpenAt(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) return TemporaryFile{FileDescriptor(fd), fs::path(name)};
    if (errno != EEXIST) throw EFileError(FileErrorMessage("gravar", destination, errno));
  }
  throw EFileError(FileErrorMessage("gravar", destination, EEXIST));
}

}  // namespace velnor
