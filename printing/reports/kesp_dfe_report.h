#pragma once

// The settings every report component shares: printer, copies, PDF folder and
// name, logo, margins and the decimals of quantities, unit values and rates,
// which it formats.

#include <string>

#include "fiscal/base/kesp_component.h"
#include "nfe/danfe_texts/decimal_places.h"

namespace velnor {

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

}  // namespace velnor
