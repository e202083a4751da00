#pragma once

// The settings of the NF-e and NFC-e DANFE components, and the NF-e DANFE's
// texts of item details (vehicles, medicines, weapons, fuel, traceability,
// approximate taxes) and of the additional-information box.

#include <cstdint>
#include <set>
#include <string>

#include "fiscal/codes/enums_without_codes.h"
#include "nfe/model/nfe_codes.h"
#include "transport/webservices/kesp_dfe_danfe_report.h"

namespace velnor {

class TpagCollectionItem;

enum TDetVeiculo : std::uint8_t {
  dv_tpOp, dv_chassi, dv_cCor, dv_xCor, dv_pot, dv_cilin, dv_pesoL, dv_pesoB, dv_nSerie, dv_tpComb,
  dv_nMotor, dv_CMT, dv_dist, dv_anoMod, dv_anoFab, dv_tpPint, dv_tpVeic, dv_espVeic, dv_VIN,
  dv_condVeic, dv_cMod, dv_cCorDENATRAN, dv_lota, dv_tpRest,
};
enum TDetMedicamento : std::uint8_t { dm_nLote, dm_qLote, dm_dFab, dm_dVal, dm_vPMC };
enum TDetArmamento : std::uint8_t { da_tpArma, da_nSerie, da_nCano, da_descr };
enum TDetCombustivel : std::uint8_t {
  dc_cProdANP, dc_CODIF, dc_qTemp, dc_UFCons, dc_CIDE, dc_qBCProd, dc_vAliqProd, dc_vCIDE,
};
enum TDetRastro : std::uint8_t { dr_nLote, dr_qLote, dr_dFab, dr_dVal, dr_cAgreg };
enum TDescricaoPagamento : std::uint8_t { icaTipo, icaBandeira, icaAutorizacao };

using TDetVeiculos = std::set<TDetVeiculo>;
using TDetMedicamentos = std::set<TDetMedicamento>;
using TDetArmamentos = std::set<TDetArmamento>;
using TDetCombustiveis = std::set<TDetCombustivel>;
using TDetRastros = std::set<TDetRastro>;
using TDescricaoPagamentos = std::set<TDescricaoPagamento>;

class TKespNFeDANFEClass : public TKespDFeDANFeReport {
 public:
  TImprimirUnidQtdeValor ImprimeValor = iuComercial;
  bool ImprimeDescPorPercentual = false;
  bool ImprimeDetalhamentoEspecifico = true;
  TpcnImprimeDescAcrescItem ImprimeDescAcrescItem = idaiSempre;
  TPosRecibo PosCanhoto = prCabecalho;
  TPosReciboLayout PosCanhotoLayout = prlPadrao;
  bool ExibeResumoCanhoto = true;
  std::string TextoResumoCanhoto;
  bool ExibeCampoFatura = true;
  bool ExibeDadosISSQN = false;
  bool ExibeDadosDocReferenciados = true;
  bool ExibeDadosInscricaoSuframa = true;
  TDetVeiculos DetVeiculos{dv_chassi, dv_xCor, dv_nSerie, dv_tpComb, dv_nMotor, dv_anoMod, dv_anoFab};
  TDetMedicamentos DetMedicamentos{dm_nLote, dm_qLote, dm_dFab, dm_dVal, dm_vPMC};
  TDetArmamentos DetArmamentos{da_tpArma, da_nSerie, da_nCano, da_descr};
  TDetCombustiveis DetCombustiveis{dc_cProdANP, dc_CODIF, dc_qTemp, dc_UFCons,
                                   dc_CIDE, dc_qBCProd, dc_vAliqProd, dc_vCIDE};
  TDetRastros DetRastros{dr_nLote, dr_qLote, dr_dFab, dr_dVal, dr_cAgreg};
  bool ExpandirDadosAdicionaisAuto = false;
  TpcnInformacoesDePagamento ExibeCampoDePagamento = eipNunca;

  // Any other choice than ptPersonalizado resets the personalised percentage.
  TpcnPercentualTributos TributosPercentual() const { return FTributosPercentual; }
  void SetTributosPercentual(TpcnPercentualTributos value);
  // Kept only while TributosPercentual is ptPersonalizado, 0 otherwise.
  double TributosPercentualPersonalizado() const { return FTributosPercentualPersonalizado; }
  void SetTributosPercentualPersonalizado(double value);
  bool FormularioContinuo() const { return FFormularioContinuo; }
  void SetFormularioContinuo(bool value) { FFormularioContinuo = value; }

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

 private:
  TpcnPercentualTributos FTributosPercentual = ptValorProdutos;
  double FTributosPercentualPersonalizado = 0;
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
