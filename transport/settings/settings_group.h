#pragma once

// Common ground of the configuration's groups: the configuration they belong
// to, INI persistence of the group's key table, and passing values on to the
// owner's security facade.

#include <functional>
#include <string>
#include <vector>

#include "fiscal/base/kesp_component.h"
#include "platform/ini/ini_file.h"
#include "transport/settings/ini_keys.h"
#include "transport/settings/settings_owner.h"

namespace velnor {

class TConfiguracoes;
class TDFeSSL;

class SettingsGroup : public TKespComponent {
 public:
  explicit SettingsGroup(TConfiguracoes& configuracoes) : fpConfiguracoes(configuracoes) {}

  // Keys of the configuration's own section are left out when it has none.
  virtual void GravarIni(CustomIniFile& ini) const;
  virtual void LerIni(const CustomIniFile& ini);

 protected:
  // The group's keys in the order they are written and read.
  virtual std::vector<IniKey> IniKeys() = 0;

  // Stores a value that differs from the field and passes it to the facade.
  template <class T, class Forward>
  void StoreAndForward(T& field, const T& value, Forward forward) {
    if (value == field) return;
    field = value;
    if (TDFeSSL* ssl = OwnersFacade()) std::invoke(forward, *ssl, value);
  }
  // None without an owner or before the owner made its facade.
  TDFeSSL* OwnersFacade() const;
  // What the groups read of their configuration and of one another.
  SettingsOwner* ConfigurationOwner() const;
  const std::string& ChaveCryptINI() const;
  const std::string& ServicesResourceName() const;
  const std::string& ServicesIniFile() const;

  TConfiguracoes& fpConfiguracoes;
};

}  // namespace velnor
