#include "printing/danfe/frl_danfe_evento_rl.h"

#include "fiscal/codes/number_utils.h"
#include "nfe/model/nfe.h"
#include "platform/date_time_text.h"
#include "platform/number_format.h"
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
  const std::string numero = FormatFloat("000,000,000", ANFe.Ide.nNF);
  info.title = "Evento - Nota fiscal nº " + numero;
  info.keywords = "Número:" + numero + "; Data de emissão: " + FormatDateWithSlashes(ANFe.Ide.dEmi) +
                  "; Destinatário: " + ANFe.Dest.xNome + "; CNPJ: " + ANFe.Dest.CNPJCPF +
                  "; Valor total: " + FormatFloatCommaDecimal(ANFe.Total.ICMSTot.vNF.ToDouble());
  return info;
}

void TfrlDANFeEventoRL::AntesDeSalvarPDF(report::PdfInfo& info) {
  if (fpNFe != nullptr) info = InformacoesPDFEvento(*fpNFe, info);
}

}  // namespace velnor
