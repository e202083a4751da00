#pragma once

// The configuration of a fiscal-document component: five groups of settings,
// the security settings passed on to the component's facade, the folders of
// saved documents and persistence in INI form.

#include <memory>
#include <string>

#include "fiscal/base/kesp_component.h"
#include "platform/ini/ini_file.h"
#include "transport/settings/arquivos_conf.h"
#include "transport/settings/certificados_conf.h"
#include "transport/settings/geral_conf.h"
#include "transport/settings/resp_tec_conf.h"
#include "transport/settings/settings_owner.h"
#include "transport/settings/web_services_conf.h"

namespace velnor {

class TDFeSSL;

class TConfiguracoes : public TKespComponent {
 public:
  // `AOwner` may be none; with one, the security settings reach its facade.
  explicit TConfiguracoes(SettingsOwner* AOwner);
  // The same, then the INI section of the component's own keys.
  static std::unique_ptr<TConfiguracoes> CreateNomearSessao(SettingsOwner* AOwner,
                                                            const std::string& aSessaoIni);
  ~TConfiguracoes() override;

  SettingsOwner* Owner() const { return FOwner; }
  // The owner's facade; none without an owner or before the owner made it.
  TDFeSSL* SSL() const;

  TGeralConf& Geral() { return *FPGeral; }
  const TGeralConf& Geral() const { return *FPGeral; }
  TWebServicesConf& WebServices() { return *FPWebServices; }
  const TWebServicesConf& WebServices() const { return *FPWebServices; }
  TCertificadosConf& Certificados() { return *FPCertificados; }
  const TCertificadosConf& Certificados() const { return *FPCertificados; }
  TArquivosConf& Arquivos() { return *FPArquivos; }
  const TArquivosConf& Arquivos() const { return *FPArquivos; }
  TRespTecConf& RespTec() { return *FPRespTec; }
  const TRespTecConf& RespTec() const { return *FPRespTec; }

  const std::string& SessaoIni() const { return FPSessaoIni; }
  void SetSessaoIni(const std::string& value) { FPSessaoIni = value; }
  // Key of the scrambled passwords in the INI form; empty by default.
  const std::string& ChaveCryptINI() const { return FChaveCryptINI; }
  void SetChaveCryptINI(const std::string& value) { FChaveCryptINI = value; }

  // Each group from its counterpart: general, web services, certificates, files, technician.
  virtual void Assign(const TConfiguracoes& DeConfiguracoes);
  virtual void GravarIni(CustomIniFile& AIni) const;
  virtual void LerIni(const CustomIniFile& AIni);
  // The file's lines become WebServices.Params; a missing file raises
  // "Arquivo de Parâmetro não encontrado: " + the name.
  void LerParams(const std::string& NomeArqParams);

 protected:
  using GeralFactory = std::unique_ptr<TGeralConf> (*)(TConfiguracoes&);
  using ArquivosFactory = std::unique_ptr<TArquivosConf> (*)(TConfiguracoes&);
  // For configurations with their own general and file groups.
  TConfiguracoes(SettingsOwner* AOwner, GeralFactory CreateGeralConf, ArquivosFactory CreateArquivosConf);

  static std::unique_ptr<TGeralConf> CreateGeralConf(TConfiguracoes& owner);
  static std::unique_ptr<TArquivosConf> CreateArquivosConf(TConfiguracoes& owner);

 private:
  SettingsOwner* FOwner;
  std::unique_ptr<TGeralConf> FPGeral;
  std::unique_ptr<TWebServicesConf> FPWebServices;
  std::unique_ptr<TCertificadosConf> FPCertificados;
  std::unique_ptr<TArquivosConf> FPArquivos;
  std::string FPSessaoIni;
  std::string FChaveCryptINI;
  std::unique_ptr<TRespTecConf> FPRespTec;
};

}  // namespace velnor
