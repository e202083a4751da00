#include "platform/base/power_cut.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/test_seams.h"

namespace velnor::power_cut {

unsigned long ChosenOperation() {
  static const unsigned long chosen = [] {
    const char* value = TestSeamValue(EnvironmentSeam::kFileCrash);
    return value != nullptr ? std::strtoul(value, nullptr, 10) : 0UL;
  }();
  return chosen;
}

namespace detail {
bool on = ChosenOperation() != 0;
}  // namespace detail

namespace {

// A file or folder as the system knows it.
struct Node {
  dev_t device = 0;
  ino_t inode = 0;
  auto operator<=>(const Node&) const = default;
};

Node NodeOf(const struct stat& info) { return {info.st_dev, info.st_ino}; }

// A file written since its last sync: a descriptor to write it back through,
// and its bytes at that sync.
struct UnsyncedData {
  int fd = -1;
  std::string synced;
};

enum class ChangeKind { kMade, kRenamed, kRemoved };

// A name changed and not yet synced in its folder (nor, for a rename from
// another folder, in that one). The descriptors are the model's own.
struct NameChange {
  ChangeKind kind = ChangeKind::kMade;
  int folder = -1;
  std::string name;
  int fromFolder = -1;  // a rename's source
  std::string from;
  ino_t inode = 0;       // what the change put at the name
  int replaced = -1;     // what stood at the name before, kept open
  mode_t replacedMode = 0;
  std::vector<Node> unsyncedFolders;
};

struct Model {
  std::map<Node, UnsyncedData> data;
  std::vector<NameChange> names;
};

Model& TheModel() {
  static Model model;
  return model;
}

void CloseKept(int fd) {
  if (fd >= 0) ::close(fd);
}

void Forget(NameChange& change) {
  CloseKept(change.folder);
  CloseKept(change.fromFolder);
  CloseKept(change.replaced);
}

// The open folder that holds `name` of `folder` (or of the path, with
// AT_FDCWD), as a descriptor of the model's own, and the last part of the name.
int FolderOf(int folder, std::string_view name, std::string& last) {
  const std::size_t slash = name.rfind('/');
  last = std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
  if (slash == std::string_view::npos) {
    if (folder == AT_FDCWD) return ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    return ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
  }
  const std::string parent = slash == 0 ? std::string("/") : std::string(name.substr(0, slash));
  return ::openat(folder, parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

bool NodeAt(int folder, const std::string& name, struct stat& info) {
  return ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

std::vector<Node> Folders(int a, int b) {
  std::vector<Node> nodes;
  for (const int fd : {a, b}) {
    struct stat info {};
    if (fd >= 0 && ::fstat(fd, &info) == 0 && std::find(nodes.begin(), nodes.end(), NodeOf(info)) == nodes.end())
      nodes.push_back(NodeOf(info));
  }
  return nodes;
}

// The bytes of the open file from its start; `fd` may be open for writing only.
std::string BytesOf(int fd) {
  const int reading = ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC);
  std::string bytes;
  if (reading < 0) return bytes;
  char buffer[65536];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(reading, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
  ::close(reading);
  return bytes;
}

void WriteWhole(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Whether the file's bytes were put back as they were at its last sync.
bool PutBack(const UnsyncedData& data) {
  if (BytesOf(data.fd) == data.synced || ::ftruncate(data.fd, 0) != 0) return false;
  // A descriptor opened to append writes at the end, now the start.
  ::lseek(data.fd, 0, SEEK_SET);
  WriteWhole(data.fd, data.synced);
  return true;
}

// Makes the file kept open at the name again, with its bytes and mode.
void Remake(const NameChange& change) {
  if (S_ISDIR(change.replacedMode)) {
    ::mkdirat(change.folder, change.name.c_str(), change.replacedMode & 07777);
    return;
  }
  if (change.replaced < 0) return;
  const int fd = ::openat(change.folder, change.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          change.replacedMode & 07777);
  if (fd < 0) return;
  WriteWhole(fd, BytesOf(change.replaced));
  ::close(fd);
}

// Undoes the change; whether anything was undone.
bool Undo(const NameChange& change) {
  struct stat now {};
  const bool found = NodeAt(change.folder, change.name, now);
  switch (change.kind) {
    case ChangeKind::kMade:
      if (!found || now.st_ino != change.inode) return false;
      if (S_ISDIR(now.st_mode)) {
        std::error_code ignored;
        std::filesystem::remove_all("/proc/self/fd/" + std::to_string(change.folder) + "/" + change.name, ignored);
        return true;
      }
      return ::unlinkat(change.folder, change.name.c_str(), 0) == 0;
    case ChangeKind::kRenamed:
      if (!found || now.st_ino != change.inode ||
          ::renameat(change.folder, change.name.c_str(), change.fromFolder, change.from.c_str()) != 0)
        return false;
      Remake(change);
      return true;
    case ChangeKind::kRemoved:
      if (found) return false;
      Remake(change);
      return true;
  }
  return false;
}

// Keeps what stands at the name open, to be made again.
void KeepReplaced(NameChange& change) {
  struct stat info {};
  if (!NodeAt(change.folder, change.name, info)) return;
  change.replacedMode = info.st_mode;
  if (S_ISREG(info.st_mode))
    change.replaced =
        ::openat(change.folder, change.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

}  // namespace

void BeforeWrite(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return;
  Model& model = TheModel();
  if (model.data.contains(NodeOf(info))) return;
  const int kept = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (kept >= 0) model.data[NodeOf(info)] = UnsyncedData{kept, BytesOf(fd)};
}

void Made(int folder, const char* name) {
  NameChange change;
  change.kind = ChangeKind::kMade;
  change.folder = FolderOf(folder, name, change.name);
  struct stat info {};
  if (change.folder < 0 || !NodeAt(change.folder, change.name, info)) return Forget(change);
  change.inode = info.st_ino;
  change.unsyncedFolders = Folders(change.folder, -1);
  TheModel().names.push_back(std::move(change));
}

void BeforeRename(int fromFolder, const char* from, int toFolder, const char* to) {
  NameChange change;
  change.kind = ChangeKind::kRenamed;
  change.folder = FolderOf(toFolder, to, change.name);
  change.fromFolder = FolderOf(fromFolder, from, change.from);
  struct stat source {};
  if (change.folder < 0 || change.fromFolder < 0 || !NodeAt(change.fromFolder, change.from, source))
    return Forget(change);
  change.inode = source.st_ino;
  KeepReplaced(change);
  change.unsyncedFolders = Folders(change.folder, change.fromFolder);
  TheModel().names.push_back(std::move(change));
}

void BeforeRemove(int folder, const char* name) {
  NameChange change;
  change.kind = ChangeKind::kRemoved;
  change.folder = FolderOf(folder, name, change.name);
  if (change.folder < 0) return;
  KeepReplaced(change);
  change.unsyncedFolders = Folders(change.folder, -1);
  TheModel().names.push_back(std::move(change));
}

void Synced(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return;
  Model& model = TheModel();
  const Node node = NodeOf(info);
  if (!S_ISDIR(info.st_mode)) {
    if (const auto found = model.data.find(node); found != model.data.end()) {
      CloseKept(found->second.fd);
      model.data.erase(found);
    }
    return;
  }
  for (NameChange& change : model.names) std::erase(change.unsyncedFolders, node);
  std::erase_if(model.names, [](NameChange& change) {
    if (!change.unsyncedFolders.empty()) return false;
    Forget(change);
    return true;
  });
}

void SyncedFileSystem(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return;
  Model& model = TheModel();
  std::erase_if(model.data, [&](auto& entry) {
    if (entry.first.device != info.st_dev) return false;
    CloseKept(entry.second.fd);
    return true;
  });
  for (NameChange& change : model.names)
    std::erase_if(change.unsyncedFolders, [&](const Node& folder) { return folder.device == info.st_dev; });
  std::erase_if(model.names, [](NameChange& change) {
    if (!change.unsyncedFolders.empty()) return false;
    Forget(change);
    return true;
  });
}

void CutAt(unsigned long number) {
  if (number != ChosenOperation()) return;
  Model& model = TheModel();
  // The files' bytes first: a file put back at its name below is read as its
  // last sync left it.
  int files = 0;
  for (const auto& [node, data] : model.data) files += PutBack(data) ? 1 : 0;
  int names = 0;
  for (auto change = model.names.rbegin(); change != model.names.rend(); ++change) names += Undo(*change) ? 1 : 0;
  const std::string told = "Queda de energia simulada antes da operação de arquivo " + std::to_string(number) +
                           ": " + std::to_string(files) + " arquivo(s) com dados desfeitos, " +
                           std::to_string(names) + " nome(s) desfeitos\n";
  WriteWhole(STDERR_FILENO, told);
  ::kill(::getpid(), SIGKILL);
  ::_exit(128 + SIGKILL);
}

}  // namespace velnor::power_cut
