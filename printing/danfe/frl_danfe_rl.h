#pragma once

// The base report form of the DANFE layouts: the report and its PDF filter,
// the document and the component while it prints, and the class operations
// that create a form of a layout, run it and free it.

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/report/report.h"
#include "platform/report/report_output.h"

namespace velnor {

class TNFe;
class TKespNFeDANFeRL;
class TInfEventoCollectionItem;
class TinutNFe;

// What one form prints: a document, or an event or a voiding with the
// document that supplies its parties (possibly none).
struct TDocumentoRL {
  TNFe* NFe = nullptr;
  TInfEventoCollectionItem* Evento = nullptr;
  TinutNFe* Inutilizacao = nullptr;
};

class TfrlDANFeRL {
 public:
  // A layout class: makes a form with its bands.
  using TFormClass = std::function<std::unique_ptr<TfrlDANFeRL>()>;

  // A4 at 96 pixels per inch, Arial 13 px; preview captioned "DANFe".
  TfrlDANFeRL();
  virtual ~TfrlDANFeRL() = default;
  TfrlDANFeRL(const TfrlDANFeRL&) = delete;
  TfrlDANFeRL& operator=(const TfrlDANFeRL&) = delete;

  // Prints or previews the documents as one job.
  static void Imprimir(const TFormClass& AFormClass, TKespNFeDANFeRL& ADANFe,
                       const std::vector<TDocumentoRL>& ADocumentos);
  static void SalvarPDF(const TFormClass& AFormClass, const TDocumentoRL& ADocumento, TKespNFeDANFeRL& ADANFe,
                        const std::string& AFile);
  static void SalvarPDF(const TFormClass& AFormClass, const TDocumentoRL& ADocumento, TKespNFeDANFeRL& ADANFe,
                        std::ostream& AStream);

  // The PDF document information of a DANFE.
  static report::PdfInfo InformacoesPDF(const TNFe& ANFe);

  report::Report RLNFe;
  report::PdfFilter RLPDFFilter1;
  TNFe* fpNFe = nullptr;
  // Set for the event and voiding forms.
  TInfEventoCollectionItem* fpEvento = nullptr;
  TinutNFe* fpInutNFe = nullptr;
  TKespNFeDANFeRL* fpDANFe = nullptr;
  report::Color fpCorDestaqueProdutos = 0xFFFFFF;
  int fpLinhasUtilizadas = 0;
  // Width correction of value labels: 0 printing, 10 in a PDF.
  int fpAuxDiferencaPDF = 0;
  int fpQuantItens = 0;
  int fpItemAtual = 0;

 protected:
  // Called once the document and the component are set, before the report
  // runs: the layout fills its bands and handlers here.
  virtual void Preparar() {}
  // Called before a PDF is written, with the document information it carries.
  virtual void AntesDeSalvarPDF(report::PdfInfo& /*info*/) {}
  // Gives the control the box of `caixa`, a hidden control by which the
  // design says where the control goes in a case of its own (the logo
  // expanded or on top, the stub without its summary).
  static void Arranjar(report::Control& controle, const report::Control& caixa);
  // The copies of a repeated control in the report, named `nome` followed by
  // `primeira`, `primeira` + 1 and so on.
  int Copias(const std::string& nome, int primeira);
  // Gives the control the top and height of `caixa`, keeping its left and width.
  static void AlturaDe(report::Control& controle, const report::Control& caixa);

 private:
  void FormCreate();
  static std::unique_ptr<TfrlDANFeRL> PrepararFormulario(const TFormClass& AFormClass,
                                                         const TDocumentoRL& ADocumento,
                                                         TKespNFeDANFeRL& ADANFe, bool AjustarReport);
  // The DANFE's document information; none for events and voidings.
  static report::PdfInfo InformacoesPDF(const TDocumentoRL& ADocumento);
};

}  // namespace velnor
