/*
 * Declares a small settings group that holds an integer identifier and its code text, stores both
 * as given, and takes INI saving and loading from SettingsGroup through its key table.
 */
#pragma once

// The responsible technician's security code and its identifier.

#include <string>

#include "transport/settings/settings_group.h"

namespace velnor {

class TConfiguracoes;

class TRespTecConf : public SettingsGroup {
 public:
  explicit TRespTecConf(TConfiguracoes& configuracoes) : SettingsGroup(configuracoes) {}
  ~TRespTecConf() override = default;

  int IdCSRT() const { return FIdCSRT; }
  // Neither setter passes its value to the security facade.
  void SetIdCSRT(int value) { FIdCSRT = value; }
  const std::string& CSRT() const { return FCSRT; }
  void SetCSRT(const std::string& value) { FCSRT = value; }

  virtual void Assign(const TRespTecConf& source);

 protected:
  std::vector<IniKey> IniKeys() override;

 private:
  int FIdCSRT = 0;
  std::string FCSRT;
};

}  // namespace velnor
