#include "printing/danfe/frm_nfe_da_inut_rl.h"

#include "nfe/model/nfe.h"
#include "platform/date_time_text.h"
#include "platform/number_format.h"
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
  const std::string numero = FormatFloat("000,000,000", ANFe.Ide.nNF);
  info.title = "Inutilização - Nota fiscal nº " + numero;
  info.keywords = "Número:" + numero + "; Data de emissão: " + FormatDateWithSlashes(ANFe.Ide.dEmi) +
                  "; Destinatário: " + ANFe.Dest.xNome + "; CNPJ: " + ANFe.Dest.CNPJCPF;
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
