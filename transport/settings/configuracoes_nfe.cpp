/*
 * Sets up a configuration for NF-e by handing the base constructor factories for the NF-e general
 * and file groups.
 */
#include "transport/settings/configuracoes_nfe.h"

namespace velnor {

TConfiguracoesNFe::TConfiguracoesNFe(SettingsOwner* AOwner)
    : TConfiguracoes(AOwner, &CreateGeralConfNFe, &CreateArquivosConfNFe) {
  SetSessaoIni("NFe");
  // Possible only after the base constructor has made WebServices; BuiltInServicesText finds its
  // table by this name.
  WebServices().SetResourceName("KespNFeServicos");
}

std::unique_ptr<TGeralConf> TConfiguracoesNFe::CreateGeralConfNFe(TConfiguracoes& owner) {
  return std::make_unique<TGeralConfNFe>(owner);
}

std::unique_ptr<TArquivosConf> TConfiguracoesNFe::CreateArquivosConfNFe(TConfiguracoes& owner) {
  return std::make_unique<TArquivosConfNFe>(owner);
}

}  // namespace velnor
