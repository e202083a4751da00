#include "shell/nfe_engine.h"

#include "shell/config.h"

#include "transport/component/kesp_nfe.h"
#include "transport/component/nota_fiscal.h"
#include "transport/component/notas_fiscais.h"

namespace velnor {
namespace {

std::unique_ptr<TKespNFe> MakeComponent() {
  auto component = std::make_unique<TKespNFe>();
  TConfiguracoesNFe& c = component->Configuracoes();
  c.Geral().SetFormatoAlerta(kFormatoAlertaPadrao);
  c.Arquivos().SetIniServicos("NFeServicos.ini");
  c.Arquivos().SetAdicionarLiteral(true);
  c.Arquivos().SetSepararPorCNPJ(false);
  c.Arquivos().SetSepararPorModelo(false);
  c.Arquivos().SetSepararPorMes(false);
  c.Arquivos().SetEmissaoPathNFe(true);
  c.WebServices().SetAjustaAguardaConsultaRet(true);
  c.WebServices().SetQuebradeLinha("|");
  return component;
}

}  // namespace

NfeEngine::NfeEngine() : component_(MakeComponent()), KespNFe1(*component_) {}

NfeEngine::~NfeEngine() = default;

TNFe& NfeEngine::AddNoteToCollection() { return KespNFe1.NotasFiscais().Add().NFe(); }

void NfeEngine::SetCollectionModel(TpcnModeloDF model) { KespNFe1.Configuracoes().Geral().SetModeloDF(model); }

void NfeEngine::ConfiguraDanfeNovo() {
  TConfig config;
  config.CarregaConfig();
  mDanfeModelo2 = config.Danfe.Modelo_2;
  if (!mDanfeModelo2) return;
  const DanfeDecimals decimals{config.Danfe.CasasDecQtde, config.Danfe.CasasDecVlUnit};
  DanfeNFeA4Options& nfe = DanfeComponents.danfe_NFe_A4_Fortes;
  nfe.Logo = config.Danfe.Logo_DANFE;
  nfe.CasasDecimais = decimals;
  nfe.LogoEmCima = config.Danfe.Mod_2_NFe_Logo_Em_Cima;
  for (DanfeComponentOptions* nfce :
       {static_cast<DanfeComponentOptions*>(&DanfeComponents.danfe_NFCe_Fortes),
        &DanfeComponents.danfe_NFCe_A4_Fortes}) {
    nfce->Logo = config.Danfe.Logo_DANFE_NFC_e;
    nfce->CasasDecimais = decimals;
  }
  DanfeComponents.danfe_NFCe_Fortes.ImprimeLogoLateral = config.Danfe.Mod_2_NFCe_Logo_Lateral;
  DanfeComponents.danfe_NFCe_Fortes.ImprimeQRCodeLateral =
      config.Danfe.Mod_2_NFCe_QrCode_Lateral;
}

}  // namespace velnor
