#include "printing/danfe/frl_danfe_evento_rl.h"

#include "nfe/danfe_texts/document_texts.h"
#include "nfe/model/nfe.h"
#include "printing/danfe/frl_danfe_evento_rl_retrato.h"

namespace velnor {

TfrlDANFeEventoRL::TfrlDANFeEventoRL() { RLEvento.PreviewCaption = "DANFe"; }

void TfrlDANFeEventoRL::Imprimir(TKespNFeDANFeRL& ADANFe, TInfEventoCollectionItem& AEvento, TNFe* ANFe) {
  TfrlDANFeRL::Imprimir(TfrlDANFeEventoRLRetrato::Classe(), ADANFe, {{ANFe, &AEvento}});
}

void TfrlDANFeEventoRL::SalvarPDF(TKespNFeDANFeRL& ADANFe, TInfEventoCollectionItem& AEvento, TNFe* ANFe,
                                  const std::string& AFile) {
  TfrlDANFeRL::SalvarPDF(TfrlDANFeEventoRLRetrato::Classe(), {ANFe, &AEvento}, ADANFe, AFile);
}

void TfrlDANFeEventoRL::SalvarPDF(TKespNFeDANFeRL& ADANFe, TInfEventoCollectionItem& AEvento, TNFe* ANFe,
                                  std::ostream& AStream) {
  TfrlDANFeRL::SalvarPDF(TfrlDANFeEventoRLRetrato::Classe(), {ANFe, &AEvento}, ADANFe, AStream);
}

report::PdfInfo TfrlDANFeEventoRL::InformacoesPDFEvento(const TNFe& ANFe, report::PdfInfo info) {
  info.title = danfe::PdfTitle("Evento", ANFe);
  info.keywords = danfe::PdfKeywords(ANFe, true);
  return info;
}

void TfrlDANFeEventoRL::AntesDeSalvarPDF(report::PdfInfo& info) {
  if (fpNFe != nullptr) info = InformacoesPDFEvento(*fpNFe, info);
}

}  // namespace velnor
