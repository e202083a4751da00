#pragma once

// Web-service settings: state, environment, proxy, time-outs, receipt polling
// and the address table's text.

#include <cstdint>
#include <string>
#include <vector>

#include "fiscal/codes/document_codes.h"
#include "fiscal/time/time_zones.h"
#include "transport/security/ssl_enums.h"
#include "transport/settings/settings_group.h"

namespace velnor {

class TConfiguracoes;

class TWebServicesConf : public SettingsGroup {
 public:
  explicit TWebServicesConf(TConfiguracoes& configuracoes);
  ~TWebServicesConf() override = default;

  // Name of the built-in address table; "KespServicos" by default.
  const std::string& ResourceName() const { return FResourceName; }
  void SetResourceName(const std::string& value) { FResourceName = value; }

  bool Visualizar() const { return FVisualizar; }
  void SetVisualizar(bool value) { FVisualizar = value; }
  // Only the 27 acronyms, letter case counting; anything else is ignored.
  const std::string& UF() const { return FUF; }
  void SetUF(const std::string& value);
  int UFCodigo() const { return FUFCodigo; }
  TpcnTipoAmbiente Ambiente() const { return FAmbiente; }
  void SetAmbiente(TpcnTipoAmbiente value) { FAmbiente = value; }
  // 1 production, 2 homologation.
  int AmbienteCodigo() const;

  // The proxy values and the time-outs go to the facade when they change.
  const std::string& ProxyHost() const { return FProxyHost; }
  void SetProxyHost(const std::string& value);
  const std::string& ProxyPort() const { return FProxyPort; }
  void SetProxyPort(const std::string& value);
  const std::string& ProxyUser() const { return FProxyUser; }
  void SetProxyUser(const std::string& value);
  const std::string& ProxyPass() const { return FProxyPass; }
  void SetProxyPass(const std::string& value);
  int TimeOut() const { return FTimeOut; }
  void SetTimeOut(int value);
  bool TimeOutPorThread() const { return FTimeOutPorThread; }
  void SetTimeOutPorThread(bool value);
  TSSLType SSLType() const { return FSSLType; }
  void SetSSLType(TSSLType value);

  // Milliseconds before the first receipt query.
  std::uint32_t AguardarConsultaRet() const { return FAguardarConsultaRet; }
  void SetAguardarConsultaRet(std::uint32_t value) { FAguardarConsultaRet = value; }
  // Not positive: 5.
  int Tentativas() const { return FTentativas; }
  void SetTentativas(int value);
  // At least 1000 ms.
  std::uint32_t IntervaloTentativas() const { return FIntervaloTentativas; }
  void SetIntervaloTentativas(std::uint32_t value);
  bool AjustaAguardaConsultaRet() const { return FAjustaAguardaConsultaRet; }
  void SetAjustaAguardaConsultaRet(bool value) { FAjustaAguardaConsultaRet = value; }
  bool Salvar() const { return FSalvar; }
  void SetSalvar(bool value) { FSalvar = value; }
  const std::vector<std::string>& Params() const { return FParams; }
  void SetParams(std::vector<std::string> value) { FParams = std::move(value); }
  const std::string& QuebradeLinha() const { return FQuebradeLinha; }
  void SetQuebradeLinha(const std::string& value) { FQuebradeLinha = value; }
  TTimeZoneConf& TimeZoneConf() { return FTimeZoneConf; }
  const TTimeZoneConf& TimeZoneConf() const { return FTimeZoneConf; }

  virtual void Assign(const TWebServicesConf& source);
  // The file's lines become Params; a missing file raises.
  virtual void LerParams(const std::string& NomeArqParams);
  // Params from the address-table file (Arquivos.IniServicos) when it has any
  // byte, else from the built-in table of the resource name.
  virtual void LerParams();
  // The bytes of the address-table file; empty when it is not there.
  virtual std::string ReadServicesFile() const;
  // The built-in table; raises EResNotFound when the program holds none.
  virtual std::string ReadServicesResource() const;

 protected:
  std::vector<IniKey> IniKeys() override;

 private:
  std::string ChaveSenhaProxy() const;

  std::string FResourceName = "KespServicos";
  TSSLType FSSLType = LT_TLSv1_2;
  int FTimeOut = 5000;
  bool FTimeOutPorThread = false;
  TTimeZoneConf FTimeZoneConf;
  bool FVisualizar = false;
  std::string FUF = "SP";
  int FUFCodigo = 35;
  TpcnTipoAmbiente FAmbiente = taHomologacao;
  std::string FProxyHost;
  std::string FProxyPort;
  std::string FProxyUser;
  std::string FProxyPass;
  std::uint32_t FAguardarConsultaRet = 0;
  int FTentativas = 5;
  std::uint32_t FIntervaloTentativas = 1000;
  bool FAjustaAguardaConsultaRet = false;
  bool FSalvar = false;
  std::vector<std::string> FParams;
  std::string FQuebradeLinha = "|";
};

}  // namespace velnor
