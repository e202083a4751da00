/*
 * Puts event-specific title and keywords into the PDF information through an overridden hook; with
 * no document at hand, the information passes through the hook unchanged.
 */
#include "printing/danfe/frl_danfe_evento_rl.h"

#include "nfe/danfe_texts/document_texts.h"
#include "nfe/model/nfe.h"

namespace velnor {

TfrlDANFeEventoRL::TfrlDANFeEventoRL() { RLEvento.PreviewCaption = "DANFe"; }

report::PdfInfo TfrlDANFeEventoRL::InformacoesPDFEvento(const TNFe& ANFe, report::PdfInfo info) {
  info.title = danfe::PdfTitle("Evento", ANFe);
  info.keywords = danfe::PdfKeywords(ANFe, true);
  return info;
}

void TfrlDANFeEventoRL::AntesDeSalvarPDF(report::PdfInfo& info) {
  if (fpNFe != nullptr) info = InformacoesPDFEvento(*fpNFe, info);
}

}  // namespace velnor
