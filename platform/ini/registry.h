#pragma once

// The current user's registry: one INI file per user, a section per key path
// ("Software\...", letter case ignored) and values as decimal texts.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/base/errors.h"
#include "platform/ini/ini_file.h"

namespace velnor {

class ERegistryException : public EPlatformError {
 public:
  using EPlatformError::EPlatformError;
};

// The file and its folder are used only as they are: a link at either place is
// neither read nor written, nor is another user's folder or file where others
// may write (platform/files/entered_folder.h, platform/files/named_file.h); a missing
// folder is made only where its parent folder exists (a home that does not
// exist is not made).
class Registry {
 public:
  // $XDG_CONFIG_HOME/velnor/registry.ini, with the home's .config when the
  // variable is unset or not an absolute path; empty without a home.
  static std::filesystem::path DefaultFile();

  explicit Registry(std::filesystem::path file = DefaultFile());

  // Opens a key of the current user. A missing key is created when `canCreate`;
  // false when it is missing otherwise, or cannot be created (FailureReason()
  // then says why).
  bool OpenKey(std::string_view key, bool canCreate);
  const std::string& FailureReason() const { return failureReason_; }
  void CloseKey();
  bool KeyExists(std::string_view key) const;

  // Raises ERegistryException when no key is open or the value cannot be written.
  void WriteInteger(std::string_view name, int value);
  // nullopt when no key is open or the value is missing or not an integer.
  std::optional<int> ReadInteger(std::string_view name) const;

 private:
  // Makes the registry's folder when missing; false, with the reason kept, when
  // it cannot be made or is not a folder.
  bool MakeFolder();

  IniFile file_;
  std::optional<std::string> currentKey_;
  std::string failureReason_;
};

}  // namespace velnor
