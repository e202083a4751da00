/*
 * Holds the two values as one block of the component's configuration, which can be copied from
 * another block and exchanged with an INI file.
 */
#pragma once

// The responsible technician's security code and its identifier.

#include <string>

#include "fiscal/base/kesp_component.h"
#include "platform/ini/ini_file.h"
#include "transport/component/ini_keys.h"

namespace velnor {

class TConfiguracoes;

class TRespTecConf : public TKespComponent {
 public:
  explicit TRespTecConf(TConfiguracoes& configuracoes) : fpConfiguracoes(configuracoes) {}
  ~TRespTecConf() override = default;

  int IdCSRT() const { return FIdCSRT; }
  void SetIdCSRT(int value) { FIdCSRT = value; }
  const std::string& CSRT() const { return FCSRT; }
  void SetCSRT(const std::string& value) { FCSRT = value; }

  virtual void Assign(const TRespTecConf& source);
  virtual void GravarIni(CustomIniFile& ini) const;
  virtual void LerIni(const CustomIniFile& ini);

 protected:
  // Bound at construction and not owned, so the configuration has to outlive this object. A
  // reference can't be rebound, which rules out plain assignment; values are copied through
  // Assign.
  TConfiguracoes& fpConfiguracoes;

 private:
  std::vector<IniKey> IniKeys();

  int FIdCSRT = 0;
  std::string FCSRT;
};

}  // namespace velnor
