#pragma once

// The A4 portrait DANFE: bands, controls and the preparation that fills them
// from the document and the component's settings before every pass.

#include <optional>
#include <string>
#include <vector>

#include "printing/danfe_rl_form.h"

namespace velnor {

class TfrlDANFeRLRetrato : public TfrlDANFeRL {
 public:
  TfrlDANFeRLRetrato();

  // The preparation, the report title and the logo on top; run by the engine
  // at the start of every pass.
  void RLNFeBeforePrint();

  int FNumItem = 0;
  std::string FRecebemoDe;

 protected:
  void Preparar() override;

 private:
  report::Control& C(std::string_view name) { return RLNFe.ControlNamed(name); }
  report::Band& B(std::string_view name);

  // Preparation steps, in their order.
  void AjustarAlturaItens();
  void CarregarLogoEMarcaDagua();
  void ResumoCanhoto();
  void LinhasRodape();
  void MarcasDeSituacao();
  void CabecalhoColunasItens();
  void ColunaDesconto();
  void FormularioContinuo();
  void LogoExpandida();
  void AplicarFontes();
  void AlturaDasLinhas();
  void DadosAdicionaisAuxiliar();
  void IdentificacaoEChave();
  void Emitente();
  void Destinatario();
  void Impostos();
  void ISSQN();
  void Transporte();
  void LocaisEntregaRetirada();
  void FaturaDuplicatasPagamentos();
  void LegendasCST();
  void DividirDadosAdicionais();
  void LayoutCanhoto();
  void MolduraContinuacao();
  void DadosAdicionaisExpansiveis();
  void LogoEmCima();

  // Band handlers.
  void rlbEmitenteBeforePrint(report::Band& band);
  void rlbDadosAdicionaisBeforePrint(report::Band& band);
  void rlbItensBeforePrint(report::Band& band, bool& print);
  void RLBandInfAdBeforePrint(report::Band& band, bool& print);

  std::optional<report::ReportLayout> FDesenho;
  // Height of an item row before its texts grow it.
  double FAlturaItem = 12;
};

}  // namespace velnor
