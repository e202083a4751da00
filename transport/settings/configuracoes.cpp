/*
 * Builds the five settings groups and passes copying, saving and loading on to each of them. The
 * groups are made in the constructor with a reference back to this object. The general and file
 * groups come from factories, so a derived configuration can supply its own types for them.
 */
#include "transport/settings/configuracoes.h"

namespace velnor {

TConfiguracoes::TConfiguracoes(SettingsOwner* AOwner)
    : TConfiguracoes(AOwner, &TConfiguracoes::CreateGeralConf, &TConfiguracoes::CreateArquivosConf) {}

// The factories are function pointers because a virtual call from this constructor would not reach
// a derived class. FOwner is set first, so a group can read it while being built, but the groups
// made after it are still null then.
TConfiguracoes::TConfiguracoes(SettingsOwner* AOwner, GeralFactory CreateGeralConf,
                               ArquivosFactory CreateArquivosConf)
    : FOwner(AOwner) {
  FPGeral = CreateGeralConf(*this);
  FPWebServices = std::make_unique<TWebServicesConf>(*this);
  FPCertificados = std::make_unique<TCertificadosConf>(*this);
  FPArquivos = CreateArquivosConf(*this);
  FPRespTec = std::make_unique<TRespTecConf>(*this);
}

TConfiguracoes::~TConfiguracoes() = default;

std::unique_ptr<TConfiguracoes> TConfiguracoes::CreateNomearSessao(SettingsOwner* AOwner,
                                                                   const std::string& aSessaoIni) {
  auto configuracoes = std::make_unique<TConfiguracoes>(AOwner);
  configuracoes->SetSessaoIni(aSessaoIni);
  return configuracoes;
}

std::unique_ptr<TGeralConf> TConfiguracoes::CreateGeralConf(TConfiguracoes& owner) {
  return std::make_unique<TGeralConf>(owner);
}

std::unique_ptr<TArquivosConf> TConfiguracoes::CreateArquivosConf(TConfiguracoes& owner) {
  return std::make_unique<TArquivosConf>(owner);
}

// Asks the owner on each call, so a facade made later is found without rebuilding the
// configuration.
TDFeSSL* TConfiguracoes::SSL() const { return FOwner ? FOwner->SSLIfCreated() : nullptr; }

// The owner, SessaoIni and ChaveCryptINI are not copied; this object keeps its own.
void TConfiguracoes::Assign(const TConfiguracoes& DeConfiguracoes) {
  Geral().Assign(DeConfiguracoes.Geral());
  WebServices().Assign(DeConfiguracoes.WebServices());
  Certificados().Assign(DeConfiguracoes.Certificados());
  Arquivos().Assign(DeConfiguracoes.Arquivos());
  RespTec().Assign(DeConfiguracoes.RespTec());
}

void TConfiguracoes::GravarIni(CustomIniFile& AIni) const {
  Geral().GravarIni(AIni);
  WebServices().GravarIni(AIni);
  Certificados().GravarIni(AIni);
  Arquivos().GravarIni(AIni);
  RespTec().GravarIni(AIni);
}

// ChaveCryptINI has to be set before loading, because the certificate group unscrambles the
// password with it.
void TConfiguracoes::LerIni(const CustomIniFile& AIni) {
  Geral().LerIni(AIni);
  WebServices().LerIni(AIni);
  Certificados().LerIni(AIni);
  Arquivos().LerIni(AIni);
  RespTec().LerIni(AIni);
}

void TConfiguracoes::LerParams(const std::string& NomeArqParams) { WebServices().LerParams(NomeArqParams); }

}  // namespace velnor
