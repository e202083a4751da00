// The roll DANFCe form as its component sets it up: the designs, the item
// lines' font and the logo's height, and what it reads of the component as it prints.

#include "printing/danfce/kesp_nfe_danfce_fortes_fr.h"

#include <QString>

#include "nfe/danfe_texts/receipt_values.h"
#include "nfe/model/nfe.h"
#include "platform/report/fonts.h"
#include "platform/report/text_fitting.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_utils.h"
#include "printing/danfce/kesp_nfe_danfce_fortes.h"
#include "printing/reports/fixed_designs.h"

namespace velnor {

using report::Control;

TKespNFeDANFCeFortesFr::TKespNFeDANFCeFortesFr(TKespNFeDANFCeFortes& AOwner) : fKespNFeDANFCeFortes(&AOwner) {
  RLPDFFilter1.info.creator = "Projeto Kesp";
  rlVenda.Layout() = FixedDesign("danfce_venda");
  rlCancelamento.Layout() = FixedDesign("danfce_cancelamento");
  // The item's lines and the logo as the component sets them.
  for (const char* name : kLinhasDoItem) {
    Control& linha = rlVenda.ControlNamed(name);
    linha.font = AOwner.FonteLinhaItem;
    linha.height = report::LineHeight(linha.font);
  }
  rlVenda.ControlNamed("imgLogo").height = AOwner.TamanhoLogoHeight;
  HandlersVenda();
  HandlersCancelamento();
}

const TNFe& TKespNFeDANFCeFortesFr::Nota() const { return *fKespNFeDANFCeFortes->FpNFe; }

std::string TKespNFeDANFCeFortesFr::FitItemDescription(const std::string& ALinha, const std::string& ADescricao,
                                                       double ALimite, const report::FontSpec& AFonte) {
  if (ALimite <= 0) return "";
  const std::string descricao = text::Trim(ADescricao);
  // The description cut or padded to 10 characters or more; blanks always
  // widen the line, so the limit is reached, and the cap guards against a
  // font that measures nothing.
  return report::FirstLineReaching(AFonte, ALimite, 10, 9999, [&](int tamanho) {
    return text::ReplaceAll(ALinha, danfce::kMarcadorDescricao, PadRight(descricao, tamanho));
  });
}

void TKespNFeDANFCeFortesFr::CreditoSistema(report::Report& report, const std::string& label,
                                            const std::string& design) {
  report.ControlNamed(label).text = design;
  const std::string& sistema = fKespNFeDANFCeFortes->Sistema();
  if (!sistema.empty()) report.ControlNamed(label).text = sistema + "        ";
}

}  // namespace velnor
