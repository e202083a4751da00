#pragma once

// The current user's registry: one INI file per user, a section per key path
// ("Software\...", letter case ignored) and values as decimal texts.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/ini/ini_file.h"

namespace velnor {

class ERegistryException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Registry {
 public:
  // $XDG_CONFIG_HOME/velnor/registry.ini, with $HOME/.config when the variable is
  // unset or not an absolute path.
  static std::filesystem::path DefaultFile();

  explicit Registry(std::filesystem::path file = DefaultFile());

  // Opens a key of the current user. A missing key is created when `canCreate`;
  // false when it is missing otherwise, or cannot be created.
  bool OpenKey(std::string_view key, bool canCreate);
  void CloseKey();
  bool KeyExists(std::string_view key) const;

  // Raises ERegistryException when no key is open or the value cannot be written.
  void WriteInteger(std::string_view name, int value);
  // nullopt when no key is open or the value is missing or not an integer.
  std::optional<int> ReadInteger(std::string_view name) const;

 private:
  IniFile file_;
  std::optional<std::string> currentKey_;
};

}  // namespace velnor
