/*
 * Sets the preview caption and turns off the printer dialog for the voiding report, and finishes
 * its layout just before a PDF is saved.
 */
#include "printing/danfe/frm_nfe_da_inut_rl.h"

#include "nfe/danfe_texts/document_texts.h"
#include "nfe/model/nfe.h"

namespace velnor {

TfrmNFeDAInutRL::TfrmNFeDAInutRL() {
  RLNFeInut.PreviewCaption = "DANFe";
  RLNFeInut.Printer().showDialog = false;
}

report::PdfInfo TfrmNFeDAInutRL::InformacoesPDFInutilizacao(const TNFe& ANFe, report::PdfInfo info) {
  info.title = danfe::PdfTitle("Inutilização", ANFe);
  info.keywords = danfe::PdfKeywords(ANFe, false);
  return info;
}

namespace {

void PenOfOne(std::span<report::Control> controls) {
  // Goes down into the children, so that rectangles nested in other controls are reached too.
  for (report::Control& c : controls) {
    if (c.kind == report::ControlKind::Rectangle) c.penWidth = 1;
    PenOfOne(c.Children());
  }
}

}  // namespace

void TfrmNFeDAInutRL::AntesDeSalvarPDF(report::PdfInfo& info) {
  // Without a note the information passed in stays as it is.
  if (fpNFe != nullptr) info = InformacoesPDFInutilizacao(*fpNFe, info);
  for (report::Band& band : RLNFeInut.Layout().Bands()) PenOfOne(band.Controls());
}

}  // namespace velnor
