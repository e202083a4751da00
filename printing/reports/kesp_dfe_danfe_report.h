#pragma once

// The base of the DANFE report components: the link to the NF-e component it
// answers (transport/webservices/danfe_link.h), its print slots and the
// settings of the texts every DANFE layout words alike, which it has
// nfe/danfe_texts/ make through its overridable texts. The base refuses every
// print; the components of the printing folder override what they print.

#include <cstdint>
#include <ostream>
#include <string>

#include "fiscal/codes/document_codes.h"
#include "fiscal/codes/enums_without_codes.h"
#include "fiscal/codes/tax_codes.h"
#include "nfe/danfe_texts/decimal_places.h"
#include "nfe/danfe_texts/text_options.h"
#include "platform/numbers/currency.h"
#include "printing/reports/kesp_dfe_report.h"
#include "transport/webservices/danfe_link.h"

namespace velnor {

class TNFe;

enum TpcnTributos : std::uint8_t { trbNenhum, trbNormal, trbSeparadamente };

class TKespDFeDANFeReport : public TKespDFeReport, public DanfePrinter {
 public:
  TpcnTipoImpressao TipoDANFE() const override { return FTipoDANFE; }
  virtual void SetTipoDANFE(TpcnTipoImpressao value);
  const std::string& ArquivoPDF() const override { return TKespDFeReport::ArquivoPDF(); }

  bool QuebraLinhaEmDetalhamentos() const { return FTextos.QuebraLinhaEmDetalhamentos; }
  void SetQuebraLinhaEmDetalhamentos(bool value) { FTextos.QuebraLinhaEmDetalhamentos = value; }
  bool ImprimeTotalLiquido() const { return FTextos.ImprimeTotalLiquido; }
  void SetImprimeTotalLiquido(bool value) { FTextos.ImprimeTotalLiquido = value; }
  TpcnTributos ImprimeTributos() const { return FImprimeTributos; }
  void SetImprimeTributos(TpcnTributos value) { FImprimeTributos = value; }
  bool ExibeICMSDesoneradoComoDesconto() const { return FTextos.ExibeICMSDesoneradoComoDesconto; }
  void SetExibeICMSDesoneradoComoDesconto(bool value) { FTextos.ExibeICMSDesoneradoComoDesconto = value; }
  bool ExibeTotalTributosItem() const { return FTextos.ExibeTotalTributosItem; }
  void SetExibeTotalTributosItem(bool value) { FTextos.ExibeTotalTributosItem = value; }
  TinfAdcProd ExibeInforAdicProduto() const { return FTextos.ExibeInforAdicProduto; }
  void SetExibeInforAdicProduto(TinfAdcProd value) { FTextos.ExibeInforAdicProduto = value; }
  bool ImprimeCodigoEan() const { return FTextos.ImprimeCodigoEan; }
  void SetImprimeCodigoEan(bool value) { FTextos.ImprimeCodigoEan = value; }
  bool ImprimeInfContr() const { return FTextos.ImprimeInfContr; }
  void SetImprimeInfContr(bool value) { FTextos.ImprimeInfContr = value; }
  bool ImprimeNomeFantasia() const { return FTextos.ImprimeNomeFantasia; }
  void SetImprimeNomeFantasia(bool value) { FTextos.ImprimeNomeFantasia = value; }
  bool ImprimeXPedNItemPed() const { return FTextos.ImprimeXPedNItemPed; }
  void SetImprimeXPedNItemPed(bool value) { FTextos.ImprimeXPedNItemPed = value; }
  // The settings above that the texts follow.
  const danfe::TextOptions& OpcoesTextos() const { return FTextos; }

  // Set by the caller for one print, not stored.
  std::string Protocolo;
  bool Cancelada = false;
  Currency vTribFed;
  Currency vTribEst;
  Currency vTribMun;
  std::string FonteTributos;
  std::string ChaveTributos;

  // Each refuses with its name and the class's, but the cancelled print,
  // which prints with Cancelada set, cleared again even when the print fails.
  void ImprimirDANFE(TNFe* NFe = nullptr) override;
  void ImprimirDANFECancelado(TNFe* NFe = nullptr) override;
  void ImprimirDANFEResumido(TNFe* NFe = nullptr) override;
  void ImprimirDANFEPDF(TNFe* NFe = nullptr) override;
  void ImprimirDANFEPDF(std::ostream& AStream, TNFe* NFe = nullptr) override;
  void ImprimirDANFEResumidoPDF(TNFe* NFe = nullptr) override;
  void ImprimirDANFEResumidoPDF(std::ostream& AStream, TNFe* NFe = nullptr) override;
  void ImprimirEVENTO(TNFe* NFe = nullptr) override;
  void ImprimirEVENTOPDF(TNFe* NFe = nullptr) override;
  void ImprimirEVENTOPDF(std::ostream& AStream, TNFe* NFe = nullptr) override;
  void ImprimirINUTILIZACAO(TNFe* NFe = nullptr) override;
  void ImprimirINUTILIZACAOPDF(TNFe* NFe = nullptr) override;
  void ImprimirINUTILIZACAOPDF(std::ostream& AStream, TNFe* NFe = nullptr) override;

  // Texts of the layouts, made by nfe/danfe_texts/ with this component's
  // settings. Item arguments are zero-based indexes into Det.
  virtual std::string SeparadorDetalhamentos() const;
  virtual std::string ManterCodigo(const std::string& scEAN, const std::string& scProd) const;
  virtual std::string ManterNomeImpresso(const std::string& sXNome, const std::string& sXFant) const;
  virtual std::string ManterUnidades(const std::string& sUCom, const std::string& sUTrib) const;
  virtual std::string ManterQuantidades(double dQCom, double dQTrib) const;
  virtual std::string ManterValoresUnitarios(double dVCom, double dVTrib) const;
  virtual std::string ManterInfAdFisco(const TNFe& ANFe) const;
  virtual std::string TrataDocumento(const std::string& sCNPJCPF) const;
  virtual std::string ManterinfAdProd(const TNFe& ANFe, int inItem) const;
  virtual std::string ManterXPedNItemPed(const TNFe& ANFe, int inItem) const;
  virtual std::string ManterInfCompl(const TNFe& ANFe) const;
  virtual std::string ManterInfContr(const TNFe& ANFe) const;
  virtual std::string ManterObsFisco(const TNFe& ANFe) const;
  virtual std::string ManterProcreferenciado(const TNFe& ANFe) const;
  virtual std::string ManterVprod(double dvProd, double dvDesc) const;
  virtual std::string ManterCst(TpcnCRT dCRT, TpcnCSOSNIcms dCSOSN, TpcnCSTIcms dCST) const;
  virtual std::string ManterdvTotTrib(double dvTotTrib) const;

  std::string ManterXProd(const TNFe& ANFe, int inItem) const;
  double CalcularValorLiquidoItem(const TNFe& ANFe, int inItem, const TValoresLiquido& AValores) const;
  double CalcularValorLiquidoItem(const TNFe& ANFe, int inItem) const;
  double CalcularValorDescontoItem(const TNFe& ANFe, int inItem) const;
  double CalcularValorDescontoTotal(const TNFe& ANFe) const;

 protected:
  // The class name in the refusals of the print slots.
  virtual std::string ClassName() const { return "TKespDFeDANFeReport"; }
  // The archive rules' folder of the first loaded document.
  std::string GetSeparatedPathPDF(const std::string& aPath) override;

 private:
  [[noreturn]] void Recusar(const char* operacao) const;

  TpcnTipoImpressao FTipoDANFE = tiRetrato;
  TpcnTributos FImprimeTributos = trbNormal;
  danfe::TextOptions FTextos;
};

}  // namespace velnor
