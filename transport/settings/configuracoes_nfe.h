#pragma once

// The configuration of the NF-e component: INI section "NFe", address table
// "KespNFeServicos", and the NF-e general and file groups.

#include "transport/settings/arquivos_conf_nfe.h"
#include "transport/settings/configuracoes.h"
#include "transport/settings/geral_conf_nfe.h"

namespace velnor {

class TConfiguracoesNFe : public TConfiguracoes {
 public:
  explicit TConfiguracoesNFe(SettingsOwner* AOwner);

  TGeralConfNFe& Geral() { return static_cast<TGeralConfNFe&>(TConfiguracoes::Geral()); }
  const TGeralConfNFe& Geral() const {
    return static_cast<const TGeralConfNFe&>(TConfiguracoes::Geral());
  }
  TArquivosConfNFe& Arquivos() { return static_cast<TArquivosConfNFe&>(TConfiguracoes::Arquivos()); }
  const TArquivosConfNFe& Arquivos() const {
    return static_cast<const TArquivosConfNFe&>(TConfiguracoes::Arquivos());
  }

 private:
  static std::unique_ptr<TGeralConf> CreateGeralConfNFe(TConfiguracoes& owner);
  static std::unique_ptr<TArquivosConf> CreateArquivosConfNFe(TConfiguracoes& owner);
};

}  // namespace velnor
