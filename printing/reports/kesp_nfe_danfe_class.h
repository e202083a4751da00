#pragma once

// The settings of the NF-e and NFC-e DANFE components, and their calls for the
// texts nfe/danfe_texts/ makes with them: the NF-e DANFE's item details
// (vehicles, medicines, weapons, fuel, traceability, approximate taxes) and
// additional-information box, the DANFCe's payments.

#include <string>

#include "fiscal/codes/enums_without_codes.h"
#include "nfe/danfe_texts/text_options.h"
#include "nfe/model/nfe_codes.h"
#include "printing/reports/kesp_dfe_danfe_report.h"

namespace velnor {

class TpagCollectionItem;

class TKespNFeDANFEClass : public TKespDFeDANFeReport {
 private:
  // The settings the texts follow; the public fields of their names refer to it.
  danfe::NFeTextOptions FTextosNFe;

 public:
  TImprimirUnidQtdeValor ImprimeValor = iuComercial;
  bool& ImprimeDescPorPercentual = FTextosNFe.ImprimeDescPorPercentual;
  bool& ImprimeDetalhamentoEspecifico = FTextosNFe.ImprimeDetalhamentoEspecifico;
  TpcnImprimeDescAcrescItem& ImprimeDescAcrescItem = FTextosNFe.ImprimeDescAcrescItem;
  TPosRecibo PosCanhoto = prCabecalho;
  TPosReciboLayout PosCanhotoLayout = prlPadrao;
  bool ExibeResumoCanhoto = true;
  std::string TextoResumoCanhoto;
  bool ExibeCampoFatura = true;
  bool ExibeDadosISSQN = false;
  bool& ExibeDadosDocReferenciados = FTextosNFe.ExibeDadosDocReferenciados;
  bool& ExibeDadosInscricaoSuframa = FTextosNFe.ExibeDadosInscricaoSuframa;
  TDetVeiculos& DetVeiculos = FTextosNFe.DetVeiculos;
  TDetMedicamentos& DetMedicamentos = FTextosNFe.DetMedicamentos;
  TDetArmamentos& DetArmamentos = FTextosNFe.DetArmamentos;
  TDetCombustiveis& DetCombustiveis = FTextosNFe.DetCombustiveis;
  TDetRastros& DetRastros = FTextosNFe.DetRastros;
  bool ExpandirDadosAdicionaisAuto = false;
  TpcnInformacoesDePagamento& ExibeCampoDePagamento = FTextosNFe.ExibeCampoDePagamento;

  // Any other choice than ptPersonalizado resets the personalised percentage.
  TpcnPercentualTributos TributosPercentual() const { return FTextosNFe.TributosPercentual; }
  void SetTributosPercentual(TpcnPercentualTributos value);
  // Kept only while TributosPercentual is ptPersonalizado, 0 otherwise.
  double TributosPercentualPersonalizado() const { return FTextosNFe.TributosPercentualPersonalizado; }
  void SetTributosPercentualPersonalizado(double value);
  bool FormularioContinuo() const { return FFormularioContinuo; }
  void SetFormularioContinuo(bool value) { FFormularioContinuo = value; }
  const danfe::NFeTextOptions& OpcoesTextosNFe() const { return FTextosNFe; }

  std::string ManterinfAdProd(const TNFe& ANFe, int inItem) const override;
  virtual std::string ManterVeiculos(const TNFe& ANFe, int inItem) const;
  virtual std::string ManterMedicamentos(const TNFe& ANFe, int inItem) const;
  virtual std::string ManterArma(const TNFe& ANFe, int inItem) const;
  virtual std::string ManterCombustivel(const TNFe& ANFe, int inItem) const;
  virtual std::string ManterRastro(const TNFe& ANFe, int inItem) const;
  virtual double ManterVDesc(double dvDesc, double dvUnCom, double dqCom) const;
  virtual std::string ManterDocreferenciados(const TNFe& ANFe) const;
  virtual std::string ManterContingencia(const TNFe& ANFe) const;
  virtual double ManterVTribPerc(double dVTotTrib, double dVProd, double dVNF) const;
  virtual std::string ManterValAprox(const TNFe& ANFe, int inItem) const;

  bool ManterColunaDesconto(double dvDesc) const;
  std::string ManterProtocolo(const TNFe& ANFe) const;
  std::string ManterSuframa(const TNFe& ANFe) const;
  std::string ManterPagamentos(const TNFe& ANFe) const;
  // Every text of the additional-information box, each ";" made a line break.
  std::string ManterInformacoesDadosAdicionais(const TNFe& ANFe) const;

 protected:
  std::string ClassName() const override { return "TKespNFeDANFEClass"; }
};

class TKespNFeDANFCEClass : public TKespDFeDANFeReport {
 public:
  int LarguraBobina = 302;
  bool ImprimeDescAcrescItem = true;
  bool ImprimeItens = true;
  bool ImprimeQRCodeLateral = false;
  bool ImprimeLogoLateral = false;
  int EspacoFinal = 38;
  TDescricaoPagamentos DescricaoPagamentos{icaTipo, icaBandeira};
  Currency vTroco;
  bool ViaConsumidor = false;

  // Each excludes the other: setting one sets the other off.
  bool ImprimeEmUmaLinha() const { return FImprimeEmUmaLinha; }
  void SetImprimeEmUmaLinha(bool value);
  bool ImprimeEmDuasLinhas() const { return FImprimeEmDuasLinhas; }
  void SetImprimeEmDuasLinhas(bool value);
  bool FormularioContinuo() const { return FFormularioContinuo; }
  void SetFormularioContinuo(bool value) { FFormularioContinuo = value; }

  virtual std::string ManterDescricaoPagamentos(const TpagCollectionItem& aPagto) const;

 protected:
  std::string ClassName() const override { return "TKespNFeDANFCEClass"; }

 private:
  bool FImprimeEmUmaLinha = false;
  bool FImprimeEmDuasLinhas = false;
};

}  // namespace velnor
