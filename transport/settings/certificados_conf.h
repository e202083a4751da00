#pragma once

// Certificate settings. Every change goes on to the component's facade; the
// password is never held in plain.

#include <string>

#include "transport/settings/settings_group.h"

namespace velnor {

class TConfiguracoes;

class TCertificadosConf : public SettingsGroup {
 public:
  explicit TCertificadosConf(TConfiguracoes& configuracoes);
  ~TCertificadosConf() override = default;

  const std::string& URLPFX() const { return FURLPFX; }
  void SetURLPFX(const std::string& value);
  const std::string& ArquivoPFX() const { return FArquivoPFX; }
  void SetArquivoPFX(const std::string& value);
  // PFX bytes.
  const std::string& DadosPFX() const { return FDadosPFX; }
  void SetDadosPFX(const std::string& value);
  // Blanks removed, upper case.
  const std::string& NumeroSerie() const { return FNumeroSerie; }
  void SetNumeroSerie(const std::string& value);
  // Kept scrambled under a key of the time it was set; the same password again
  // changes nothing.
  std::string Senha() const;
  void SetSenha(const std::string& value);
  bool VerificarValidade() const { return FVerificarValidade; }
  void SetVerificarValidade(bool value) { FVerificarValidade = value; }

  virtual void Assign(const TCertificadosConf& source);

 protected:
  std::vector<IniKey> IniKeys() override;

 private:
  std::string FDadosPFX;
  std::string FSenha;
  std::string FK;
  std::string FNumeroSerie;
  std::string FArquivoPFX;
  std::string FURLPFX;
  bool FVerificarValidade = true;
};

}  // namespace velnor
