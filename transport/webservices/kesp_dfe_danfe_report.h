#pragma once

// The report components that print what the NF-e component holds: the settings
// every report shares (printer, copies, PDF folder and name, logo, margins,
// decimals), the DANFE base with its link to the NF-e component, its print slots
// and the settings of the texts every DANFE layout words alike, which it has
// nfe/danfe_texts/ make. The base refuses every print; the printing folder's
// reports override what they print.

#include <cstdint>
#include <ostream>
#include <string>

#include "fiscal/base/kesp_component.h"
#include "fiscal/codes/document_codes.h"
#include "fiscal/codes/enums_without_codes.h"
#include "fiscal/codes/tax_codes.h"
#include "nfe/danfe_texts/decimal_places.h"
#include "nfe/danfe_texts/text_options.h"
#include "platform/currency.h"

namespace velnor {

class TNFe;
class TKespNFe;

// Placement of the logo when it takes the whole issuer box.
struct TExpandeLogoMarcaConfig {
  int Altura = 0;
  int Esquerda = 0;
  int Topo = 0;
  int Largura = 0;
  bool Dimensionar = false;  // scale keeping proportions
  bool Esticar = true;       // stretch to the frame
};

class TKespDFeReport : public TKespComponent {
 public:
  TKespDFeReport() = default;
  ~TKespDFeReport() override = default;

  const std::string& Impressora() const { return FImpressora; }
  void SetImpressora(const std::string& value) { FImpressora = value; }
  // File name of the PDF with its extension; a folder in it moves PathPDF.
  const std::string& NomeDocumento() const { return FNomeDocumento; }
  void SetNomeDocumento(const std::string& value);
  int NumCopias() const { return FNumCopias; }
  void SetNumCopias(int value);  // negative values are ignored
  bool MostraPreview() const { return FMostraPreview; }
  void SetMostraPreview(bool value) { FMostraPreview = value; }
  bool MostraSetup() const { return FMostraSetup; }
  void SetMostraSetup(bool value) { FMostraSetup = value; }
  bool MostraStatus() const { return FMostraStatus; }
  void SetMostraStatus(bool value) { FMostraStatus = value; }
  // The folder of the PDF files: the program's "pdf/" folder when none is set,
  // the per-document folder when UsaSeparadorPathPDF is on.
  std::string PathPDF();
  // A full file name sets NomeDocumento too; an empty text changes nothing.
  void SetPathPDF(const std::string& value);
  // Full name(s) of the PDF file(s) of the last PDF call, joined by CRLF.
  const std::string& ArquivoPDF() const { return FArquivoPDF; }
  void SetArquivoPDF(const std::string& value) { FArquivoPDF = value; }
  bool UsaSeparadorPathPDF() const { return FUsaSeparadorPathPDF; }
  void SetUsaSeparadorPathPDF(bool value) { FUsaSeparadorPathPDF = value; }
  // A file name, or the image data itself.
  const std::string& Logo() const { return FLogo; }
  void SetLogo(const std::string& value) { FLogo = value; }
  const std::string& Sistema() const { return FSistema; }
  void SetSistema(const std::string& value) { FSistema = value; }
  const std::string& Usuario() const { return FUsuario; }
  void SetUsuario(const std::string& value) { FUsuario = value; }
  const std::string& Site() const { return FSite; }
  void SetSite(const std::string& value) { FSite = value; }
  const std::string& Email() const { return FEmail; }
  void SetEmail(const std::string& value) { FEmail = value; }
  // Millimetres.
  double MargemInferior() const { return FMargemInferior; }
  void SetMargemInferior(double value) { FMargemInferior = value; }
  double MargemSuperior() const { return FMargemSuperior; }
  void SetMargemSuperior(double value) { FMargemSuperior = value; }
  double MargemEsquerda() const { return FMargemEsquerda; }
  void SetMargemEsquerda(double value) { FMargemEsquerda = value; }
  double MargemDireita() const { return FMargemDireita; }
  void SetMargemDireita(double value) { FMargemDireita = value; }
  bool ExpandeLogoMarca() const { return FExpandeLogoMarca; }
  void SetExpandeLogoMarca(bool value) { FExpandeLogoMarca = value; }
  TExpandeLogoMarcaConfig& ExpandeLogoMarcaConfig() { return FExpandeLogoMarcaConfig; }
  const TExpandeLogoMarcaConfig& ExpandeLogoMarcaConfig() const { return FExpandeLogoMarcaConfig; }
  TCasasDecimais& CasasDecimais() { return FCasasDecimais; }
  const TCasasDecimais& CasasDecimais() const { return FCasasDecimais; }
  bool AlterarEscalaPadrao() const { return FAlterarEscalaPadrao; }
  void SetAlterarEscalaPadrao(bool value) { FAlterarEscalaPadrao = value; }
  int NovaEscala() const { return FNovaEscala; }
  void SetNovaEscala(int value) { FNovaEscala = value; }

  // Whole values without decimals unless forced; others by the quantity mask.
  virtual std::string FormatarQuantidade(double dValor, bool dForcarDecimais = true) const;
  virtual std::string FormatarValorUnitario(double dValor) const;
  virtual std::string FormatarAliquota(double dValor) const;

 protected:
  // The PDF folder for the current document; this base keeps the folder.
  virtual std::string GetSeparatedPathPDF(const std::string& aPath) { return aPath; }

  bool FFormularioContinuo = false;

 private:
  std::string FImpressora;
  std::string FNomeDocumento;
  int FNumCopias = 1;
  bool FMostraPreview = true;
  bool FMostraSetup = false;
  bool FMostraStatus = true;
  std::string FPathPDF;
  std::string FArquivoPDF;
  bool FUsaSeparadorPathPDF = false;
  std::string FLogo;
  std::string FSistema = "Velnor - Emissor de documentos fiscais eletrônicos";
  std::string FUsuario;
  std::string FSite;
  std::string FEmail;
  double FMargemInferior = 8;
  double FMargemSuperior = 8;
  double FMargemEsquerda = 6;
  double FMargemDireita = 5.1;
  bool FExpandeLogoMarca = false;
  TExpandeLogoMarcaConfig FExpandeLogoMarcaConfig;
  TCasasDecimais FCasasDecimais;
  bool FAlterarEscalaPadrao = false;
  int FNovaEscala = 96;
};

enum TpcnTributos : std::uint8_t { trbNenhum, trbNormal, trbSeparadamente };

class TKespDFeDANFeReport : public TKespDFeReport {
 public:
  TKespDFeDANFeReport() = default;
  // Unlinks the component, so that neither side keeps a dangling link.
  ~TKespDFeDANFeReport() override;

  // Copied into Ide.tpImp of every new document of the linked component.
  TpcnTipoImpressao TipoDANFE() const { return FTipoDANFE; }
  virtual void SetTipoDANFE(TpcnTipoImpressao value);

  TKespNFe* KespNFe() const { return FKespNFe; }
  // Links both ways; the old component is unlinked first, the same one again
  // changes nothing.
  void SetKespNFe(TKespNFe* value);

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

  // Without a model: every document loaded in the linked component.
  virtual void ImprimirDANFE(TNFe* NFe = nullptr);
  // Prints with Cancelada set, cleared again even when the print fails.
  virtual void ImprimirDANFECancelado(TNFe* NFe = nullptr);
  virtual void ImprimirDANFEResumido(TNFe* NFe = nullptr);
  virtual void ImprimirDANFEPDF(TNFe* NFe = nullptr);
  virtual void ImprimirDANFEPDF(std::ostream& AStream, TNFe* NFe = nullptr);
  virtual void ImprimirDANFEResumidoPDF(TNFe* NFe = nullptr);
  virtual void ImprimirDANFEResumidoPDF(std::ostream& AStream, TNFe* NFe = nullptr);
  virtual void ImprimirEVENTO(TNFe* NFe = nullptr);
  virtual void ImprimirEVENTOPDF(TNFe* NFe = nullptr);
  virtual void ImprimirEVENTOPDF(std::ostream& AStream, TNFe* NFe = nullptr);
  virtual void ImprimirINUTILIZACAO(TNFe* NFe = nullptr);
  virtual void ImprimirINUTILIZACAOPDF(TNFe* NFe = nullptr);
  virtual void ImprimirINUTILIZACAOPDF(std::ostream& AStream, TNFe* NFe = nullptr);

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
  TKespNFe* FKespNFe = nullptr;
  TpcnTributos FImprimeTributos = trbNormal;
  danfe::TextOptions FTextos;
};

}  // namespace velnor
