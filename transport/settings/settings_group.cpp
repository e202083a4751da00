/*
 * Links a settings group to its configuration: saving and loading combine the group's key table
 * with the configuration's section, and the accessors let groups reach the owner, the facade and
 * each other's values.
 */
#include "transport/settings/settings_group.h"

#include "transport/settings/configuracoes.h"

namespace velnor {

void SettingsGroup::GravarIni(CustomIniFile& ini) const {
  // IniKeys is not const because its entries also bind setters; writing runs only the write
  // functions.
  WriteIniKeys(ini, fpConfiguracoes.SessaoIni(), const_cast<SettingsGroup&>(*this).IniKeys());
}

void SettingsGroup::LerIni(const CustomIniFile& ini) {
  ReadIniKeys(ini, fpConfiguracoes.SessaoIni(), IniKeys());
}

TDFeSSL* SettingsGroup::OwnersFacade() const { return fpConfiguracoes.SSL(); }

SettingsOwner* SettingsGroup::ConfigurationOwner() const { return fpConfiguracoes.Owner(); }

const std::string& SettingsGroup::ChaveCryptINI() const { return fpConfiguracoes.ChaveCryptINI(); }

const std::string& SettingsGroup::ServicesResourceName() const { return fpConfiguracoes.WebServices().ResourceName(); }

const std::string& SettingsGroup::ServicesIniFile() const { return fpConfiguracoes.Arquivos().IniServicos(); }

}  // namespace velnor
