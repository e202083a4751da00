#include "transport/settings/settings_group.h"

#include "transport/settings/configuracoes.h"

namespace velnor {

void SettingsGroup::GravarIni(CustomIniFile& ini) const {
  WriteIniKeys(ini, fpConfiguracoes.SessaoIni(), const_cast<SettingsGroup&>(*this).IniKeys());
}

void SettingsGroup::LerIni(const CustomIniFile& ini) {
  ReadIniKeys(ini, fpConfiguracoes.SessaoIni(), IniKeys());
}

TDFeSSL* SettingsGroup::OwnersFacade() const { return fpConfiguracoes.SSL(); }

}  // namespace velnor
