#pragma once

// A fiscal-document component with the NF-e configuration, for the tests of
// the configuration and the base component.

#include <memory>
#include <string>

#include "transport/component/kesp_dfe.h"
#include "transport/settings/configuracoes_nfe.h"

namespace velnor::test {

class NFeTestComponent : public TKespDFe {
 public:
  NFeTestComponent() : TKespDFe(&Create) {}

  TConfiguracoesNFe& ConfNFe() { return static_cast<TConfiguracoesNFe&>(Configuracoes()); }
  std::string GetNomeModeloDFe() const override { return modelName; }

  std::string modelName = "NFe";

 private:
  static std::unique_ptr<TConfiguracoes> Create(TKespDFe& owner) {
    return std::make_unique<TConfiguracoesNFe>(&owner);
  }
};

}  // namespace velnor::test
