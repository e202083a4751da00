#include "platform/ini/registry.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/base/file_faults.h"
#include "platform/base/home_folder.h"
#include "platform/files/entered_folder.h"
#include "platform/numbers/number_format.h"

namespace velnor {
namespace {

std::string NormalKey(std::string_view key) {
  while (!key.empty() && key.front() == '\\') key.remove_prefix(1);
  while (!key.empty() && key.back() == '\\') key.remove_suffix(1);
  return std::string(key);
}

}  // namespace

std::filesystem::path Registry::DefaultFile() {
  const std::filesystem::path base = UserBaseFolder("XDG_CONFIG_HOME", ".config");
  return base.empty() ? base : base / "velnor" / "registry.ini";
}

Registry::Registry(std::filesystem::path file) : file_(std::move(file), Links::kRefuse) {}

bool Registry::KeyExists(std::string_view key) const {
  try {
    // The folder is entered below its parent, never followed, before its file is read.
    const std::filesystem::path folder = file_.FileName().parent_path();
    if (folder.empty() || !EnteredFolder::Find(folder.parent_path(), folder.filename())) return false;
    return file_.SectionExists(NormalKey(key));
  } catch (const std::exception&) {
    return false;
  }
}

bool Registry::MakeFolder() {
  if (file_.FileName().empty()) {
    failureReason_ = "não há pasta pessoal do usuário";
    return false;
  }
  // The folder's parent (".config", which may be a link), made only where its
  // own parent exists; the folder itself entered as the program enters its
  // folders: never a link, never another user's folder in a folder others may
  // write.
  const std::filesystem::path folder = file_.FileName().parent_path();
  const std::filesystem::path base = folder.parent_path();
  struct stat info {};
  if (::stat(base.c_str(), &info) == 0) {
    if (!S_ISDIR(info.st_mode)) {
      failureReason_ = "\"" + base.string() + "\" não é uma pasta";
      return false;
    }
  } else if (MakeFolderAt(AT_FDCWD, base.c_str(), 0700) != 0 && errno != EEXIST) {
    failureReason_ = "a pasta \"" + base.string() + "\" não pôde ser criada: " + std::strerror(errno);
    return false;
  }
  try {
    EnteredFolder::Enter(base, folder.filename(), true, 0700);
  } catch (const EFileError& e) {
    failureReason_ = e.what();
    return false;
  }
  return true;
}

bool Registry::OpenKey(std::string_view key, bool canCreate) {
  CloseKey();
  failureReason_.clear();
  if (!KeyExists(key) && !canCreate) return false;
  // The key itself appears with its first value; here only its folder.
  if (!MakeFolder()) return false;
  currentKey_ = NormalKey(key);
  return true;
}

void Registry::CloseKey() { currentKey_.reset(); }

void Registry::WriteInteger(std::string_view name, int value) {
  const std::string failure = "Falha ao gravar o valor \"" + std::string(name) + "\" no registro";
  if (!currentKey_) throw ERegistryException(failure);
  try {
    file_.WriteInteger(*currentKey_, name, value);
  } catch (const std::exception& e) {
    throw ERegistryException(failure + ": " + e.what());
  }
}

std::optional<int> Registry::ReadInteger(std::string_view name) const {
  if (!currentKey_) return std::nullopt;
  int value = 0;
  try {
    if (!TryStrToInt(file_.ReadString(*currentKey_, name, ""), value)) return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;  // a file refused for where it stands (told), or unreadable
  }
  return value;
}

}  // namespace velnor
