#include "platform/registry.h"

#include <cstdlib>
#include <system_error>

#include "platform/number_format.h"

namespace velnor {
namespace {

std::string NormalKey(std::string_view key) {
  while (!key.empty() && key.front() == '\\') key.remove_prefix(1);
  while (!key.empty() && key.back() == '\\') key.remove_suffix(1);
  return std::string(key);
}

}  // namespace

std::filesystem::path Registry::DefaultFile() {
  std::filesystem::path base;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/') {
    base = config;
  } else {
    const char* home = std::getenv("HOME");
    base = std::filesystem::path(home && *home ? home : "/tmp") / ".config";
  }
  return base / "velnor" / "registry.ini";
}

Registry::Registry(std::filesystem::path file) : file_(std::move(file)) {}

bool Registry::KeyExists(std::string_view key) const {
  try {
    return file_.SectionExists(NormalKey(key));
  } catch (const std::exception&) {
    return false;
  }
}

bool Registry::OpenKey(std::string_view key, bool canCreate) {
  CloseKey();
  if (!KeyExists(key)) {
    if (!canCreate) return false;
    // The key itself appears with its first value; here only its folder.
    std::error_code ec;
    const std::filesystem::path folder = file_.FileName().parent_path();
    if (std::filesystem::create_directories(folder, ec))
      std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::replace, ec);
    if (!std::filesystem::is_directory(folder, ec)) return false;
  }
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
