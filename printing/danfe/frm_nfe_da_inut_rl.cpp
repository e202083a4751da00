#include "printing/danfe/frm_nfe_da_inut_rl.h"

#include "nfe/danfe_texts/document_texts.h"
#include "nfe/model/nfe.h"
#include "printing/danfe/frm_nfe_da_inut_rl_retrato.h"

namespace velnor {

TfrmNFeDAInutRL::TfrmNFeDAInutRL() {
  RLNFeInut.PreviewCaption = "DANFe";
  RLNFeInut.Printer().showDialog = false;
}

void TfrmNFeDAInutRL::Imprimir(TKespNFeDANFeRL& ADANFe, TinutNFe& AInutNFe, TNFe* ANFe) {
  TfrlDANFeRL::Imprimir(TfrmNFeDAInutRLRetrato::Classe(), ADANFe, {{ANFe, nullptr, &AInutNFe}});
}

void TfrmNFeDAInutRL::SalvarPDF(TKespNFeDANFeRL& ADANFe, TinutNFe& AInutNFe, TNFe* ANFe,
                                const std::string& AFile) {
  TfrlDANFeRL::SalvarPDF(TfrmNFeDAInutRLRetrato::Classe(), {ANFe, nullptr, &AInutNFe}, ADANFe, AFile);
}

void TfrmNFeDAInutRL::SalvarPDF(TKespNFeDANFeRL& ADANFe, TinutNFe& AInutNFe, TNFe* ANFe, std::ostream& AStream) {
  TfrlDANFeRL::SalvarPDF(TfrmNFeDAInutRLRetrato::Classe(), {ANFe, nullptr, &AInutNFe}, ADANFe, AStream);
}

report::PdfInfo TfrmNFeDAInutRL::InformacoesPDFInutilizacao(const TNFe& ANFe, report::PdfInfo info) {
  info.title = danfe::PdfTitle("Inutilização", ANFe);
  info.keywords = danfe::PdfKeywords(ANFe, false);
  return info;
}

namespace {

void PenOfOne(std::span<report::Control> controls) {
  for (report::Control& c : controls) {
    if (c.kind == report::ControlKind::Rectangle) c.penWidth = 1;
    PenOfOne(c.Children());
  }
}

}  // namespace

void TfrmNFeDAInutRL::AntesDeSalvarPDF(report::PdfInfo& info) {
  if (fpNFe != nullptr) info = InformacoesPDFInutilizacao(*fpNFe, info);
  for (report::Band& band : RLNFeInut.Layout().Bands()) PenOfOne(band.Controls());
}

}  // namespace velnor
