#include "platform/temporary_files.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/background_work.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;

// Taken when the program is loaded: what a run finds older than this, it did
// not make.
const fs::file_time_type kRunStart = fs::file_time_type::clock::now();

constexpr std::size_t kRandomLength = 6;
constexpr std::string_view kEarlierCopyMark = ".copia-";

// The process id a name carries: its digits, all of them; -1 when they are not
// one (anything else, or too long for an id).
long ProcessIdOf(std::string_view digits) {
  int pid = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  return !digits.empty() && error == std::errc() && end == digits.data() + digits.size() && pid >= 0 ? pid : -1;
}

bool AllAlphanumeric(std::string_view text) {
  for (const char c : text)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

// The process that made a temporary file: its id (0 when its name does not
// carry one), or -1 when the name is not one the program gives its temporaries.
long WriterOf(std::string_view name) {
  if (const std::size_t mark = name.rfind(kEarlierCopyMark); mark != std::string_view::npos && mark > 0) {
    return ProcessIdOf(name.substr(mark + kEarlierCopyMark.size()));
  }
  if (name.size() < kRandomLength + 3 || name[0] != '.') return -1;
  const std::size_t dot = name.size() - kRandomLength - 1;
  if (name[dot] != '.' || !AllAlphanumeric(name.substr(dot + 1))) return -1;
  const std::string_view rest = name.substr(1, dot - 1);
  const std::size_t pidDot = rest.rfind('.');
  if (pidDot != std::string_view::npos && pidDot > 0) {
    if (const long pid = ProcessIdOf(rest.substr(pidDot + 1)); pid >= 0) return pid;
  }
  return rest.empty() ? -1 : 0;
}

bool Alive(long pid) {
  if (pid <= 0) return false;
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

void RemoveStaleTemporaries(const fs::path& folder) {
  std::error_code error;
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error), end; !error && it != end;
       it.increment(error)) {
    const long writer = WriterOf(it->path().filename().string());
    if (writer < 0 || Alive(writer)) continue;
    std::error_code ignored;
    if (!it->is_regular_file(ignored) || it->last_write_time(ignored) >= kRunStart || ignored) continue;
    fs::remove(it->path(), ignored);
  }
}

void RemoveStaleTemporariesOnce(const fs::path& folder) {
  // A folder of many files takes a while to list: the run does not wait for it.
  if (FirstVisit(folder)) StartInBackground([folder] { RemoveStaleTemporaries(folder); });
}

TemporaryFile CreateTemporaryBeside(const fs::path& destination) {
  const fs::path folder = destination.parent_path().empty() ? fs::path(".") : destination.parent_path();
  RemoveStaleTemporariesOnce(folder);
  std::string name = (folder / ("." + destination.filename().string() + "." + std::to_string(::getpid()) +
                                ".XXXXXX"))
                         .string();
  const int fd = ::mkstemp(name.data());
  if (fd < 0) throw EFileError(FileErrorMessage("gravar", destination, errno));
  return TemporaryFile{FileDescriptor(fd), fs::path(name)};
}

}  // namespace velnor
