#pragma once

// The A4 landscape DANFE: the portrait's twin on a landscape page, with the
// receipt stub as a strip at the side and the box titles written upwards.

#include "printing/danfe/frl_danfe_rl_retrato.h"

namespace velnor {

class TfrlDANFeRLPaisagem : public TfrlDANFeRLRetrato {
 public:
  TfrlDANFeRLPaisagem();

  int fNumItem = 0;
  int fTamanhoBandInf = 0;

 protected:
  void Preparar() override;

  void MargensEFaixa() override;
  void AjustarAlturaItens() override;
  void CarregarLogoEMarcaDagua() override;
  void ResumoCanhoto() override;
  void MarcasDeSituacao() override;
  void AplicarFontes() override;
  void AlturaDasLinhas() override;
  void QuadroDoTransporte() override;
  // The turned titles of a band fill its box's height.
  void TitulosGirados(const char* banda, const report::Control& caixa);
  void IdentificacaoEChave() override;
  void LocaisEntregaRetirada() override;
  void LegendasCST() override;
  // The product's code as it stands.
  std::string TextoDoCodigo(const TProd& prod) const override;
  void LayoutCanhoto() override;
  void DadosAdicionaisExpansiveis() override;
  // No logo on top on this page.
  void LogoEmCima() override {}

  void rlbEmitenteBeforePrint(report::Band& band) override;
  void rlbDadosAdicionaisBeforePrint(report::Band& band) override;
  void rlbItensBeforePrint(report::Band& band, bool& print) override;

 private:
  void CentralizarMarcaDagua();
  bool FLarguraDada = false;
  // The room between the items header's two panels, as designed.
  double FEntrePaineis = 0;
  // Left margin of the bands while the stub strip stands left of them.
  double FMargemEsquerda = 0;
};

}  // namespace velnor
