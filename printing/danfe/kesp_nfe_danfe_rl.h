#pragma once

// The NF-e DANFE component on the report engine: prints, previews or writes as
// PDF the documents of the linked NF-e component with the layout TipoDANFE
// names.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/report/report_model.h"
#include "printing/danfe/frl_danfe_rl.h"
#include "printing/reports/kesp_nfe_danfe_class.h"

namespace velnor {

enum TNomeFonte : std::uint8_t { nfTimesNewRoman, nfCourierNew, nfArial };

// Fonts of the DANFE layouts.
struct TFonte {
  TNomeFonte Nome = nfTimesNewRoman;
  bool Negrito = false;  // value labels in bold
  int TamanhoFonteRazaoSocial = 8;
  int TamanhoFonteEndereco = 0;
  int TamanhoFonteInformacoesComplementares = 8;
  int TamanhoFonteDemaisCampos = 8;

  // "Times New Roman", "Courier New" or "Arial".
  static std::string FamilyName(TNomeFonte nome);
};

class TKespNFeDANFeRL : public TKespNFeDANFEClass {
 public:
  std::string MarcadAgua;
  int LarguraCodProd = 54;
  TFonte Fonte;
  int AltLinhaComun = 30;
  int EspacoEntreProdutos = 7;
  bool AlternaCoresProdutos = false;
  report::Color CorDestaqueProdutos = report::kWhite;
  int TamanhoLogoHeight = 0;
  int TamanhoLogoWidth = 0;
  int RecuoEndereco = 0;
  int RecuoEmpresa = 0;
  int RecuoLogo = 0;
  bool LogoemCima = false;
  bool ImprimeContinuacaoDadosAdicionaisPrimeiraPagina = false;

  // Off while the layout is portrait; switching to portrait clears it.
  bool ExibeEAN() const { return FExibeEAN; }
  virtual void SetExibeEAN(bool value);
  void SetTipoDANFE(TpcnTipoImpressao value) override;

  void ImprimirDANFE(TNFe* NFe = nullptr) override;
  void ImprimirDANFEPDF(TNFe* NFe = nullptr) override;
  // The stream holds the PDF of the last document printed.
  void ImprimirDANFEPDF(std::ostream& AStream, TNFe* NFe = nullptr) override;
  // The events loaded in the linked component's event batch, each with the
  // loaded document of its key (or the document given).
  void ImprimirEVENTO(TNFe* NFe = nullptr) override;
  void ImprimirEVENTOPDF(TNFe* NFe = nullptr) override;
  void ImprimirEVENTOPDF(std::ostream& AStream, TNFe* NFe = nullptr) override;
  // The linked component's voiding; the document, when given, supplies the issuer.
  void ImprimirINUTILIZACAO(TNFe* NFe = nullptr) override;
  void ImprimirINUTILIZACAOPDF(TNFe* NFe = nullptr) override;
  void ImprimirINUTILIZACAOPDF(std::ostream& AStream, TNFe* NFe = nullptr) override;

  // The layout class TipoDANFE chooses: landscape, simplified, or portrait for
  // every other value.
  virtual TfrlDANFeRL::TFormClass FormularioDANFE() const;
  virtual TfrlDANFeRL::TFormClass FormularioEvento() const;
  virtual TfrlDANFeRL::TFormClass FormularioInutilizacao() const;

 protected:
  std::string ClassName() const override { return "TKespNFeDANFeRL"; }

 private:
  // The given document, or every document loaded in the linked component.
  std::vector<TNFe*> Documentos(TNFe* NFe) const;
  std::string ArquivoDANFE(const TNFe& ANFe);
  // Each loaded event with the document it prints with.
  std::vector<TDocumentoRL> Eventos(TNFe* NFe) const;
  // The PDF of the document `AId` in PathPDF, at its environment's name
  // (fiscal/files/environment_names.h).
  std::string NomeArquivoPDF(const std::string& AId, const char* ASufixo, TpcnTipoAmbiente tpAmb);

  bool FExibeEAN = false;
};

// The layout classes of the DANFE, the event and the voiding reports; a form
// that is not part of the program is empty.
struct TDANFeRLLayouts {
  TfrlDANFeRL::TFormClass Retrato;
  TfrlDANFeRL::TFormClass Paisagem;
  TfrlDANFeRL::TFormClass Simplificado;
  TfrlDANFeRL::TFormClass Evento;
  TfrlDANFeRL::TFormClass Inutilizacao;
};
// The program's, made once (danfe_rl_layouts.cpp); tests put their own.
TDANFeRLLayouts& DANFeRLLayouts();

}  // namespace velnor
