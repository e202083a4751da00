/*
 * Keeps integers under key paths, a path being a section of one INI file and a value a decimal
 * text in it. OpenKey makes the file's folder and sets the current key; WriteInteger and
 * ReadInteger act on that key, so it must be open first. Errors of the file reach callers of
 * WriteInteger as ERegistryException, while KeyExists turns them into false.
 */
#include "platform/registry.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/file_faults.h"
#include "platform/home_folder.h"
#include "platform/number_format.h"

namespace velnor {
namespace {

// Trims backslashes at both ends only: "\Software\App\" becomes "Software\App". OpenKey and
// KeyExists both go through it, so they agree on the section.
std::string NormalKey(std::string_view key) {
  while (!key.empty() && key.front() == '\\') key.remove_prefix(1);
  while (!key.empty() && key.back() == '\\') key.remove_suffix(1);
  return std::string(key);
}

}  // namespace

// Without a base folder the path stays empty, which MakeFolder turns down, so OpenKey fails
// instead of writing relative to the working folder.
std::filesystem::path Registry::DefaultFile() {
  const std::filesystem::path base = UserBaseFolder("XDG_CONFIG_HOME", ".config");
  return base.empty() ? base : base / "velnor" / "registry.ini";
}

Registry::Registry(std::filesystem::path file) : file_(std::move(file), Links::kRefuse) {}

bool Registry::KeyExists(std::string_view key) const {
  try {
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
  // The folder's parent (".config", which may be a link) and the folder itself
  // (never a link), each made only where its own parent exists.
  const std::filesystem::path folder = file_.FileName().parent_path();
  for (const std::filesystem::path& each : {folder.parent_path(), folder}) {
    struct stat info {};
    // lstat reports a link as the link itself, which fails the S_ISDIR test below; stat follows
    // the parent's link to its folder.
    const int found = each == folder ? ::lstat(each.c_str(), &info) : ::stat(each.c_str(), &info);
    if (found == 0) {
      if (S_ISDIR(info.st_mode)) continue;
      failureReason_ = "\"" + each.string() + "\" não é uma pasta";
      return false;
    }
    // Another process may make the folder after the check above, so EEXIST is no failure.
    if (MakeFolderAt(AT_FDCWD, each.c_str(), 0700) != 0 && errno != EEXIST) {
      failureReason_ = "a pasta \"" + each.string() + "\" não pôde ser criada: " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

bool Registry::OpenKey(std::string_view key, bool canCreate) {
  // Closed before the checks, so a failed open leaves no key current, and later writes raise
  // rather than land in the key opened before.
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
  if (!TryStrToInt(file_.ReadString(*currentKey_, name, ""), value)) return std::nullopt;
  return value;
}

}  // namespace velnor
