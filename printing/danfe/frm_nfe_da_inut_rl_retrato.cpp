/*
 * Fills the portrait voiding report with fixed texts. The constructor loads the design, and
 * Preparar sets every text at once, before printing, with no band handlers. The issuer comes from
 * the optional note, the rest from the authority's answer in fpInutNFe, which must be set, and
 * from the component. Margins and font go first and the fitting of the texts last.
 */
#include "printing/danfe/frm_nfe_da_inut_rl_retrato.h"

#include "fiscal/validators/document_formatters.h"
#include "nfe/danfe_texts/event_texts.h"
#include "nfe/danfe_texts/formats.h"
#include "nfe/messages/number_voiding.h"
#include "nfe/model/nfe.h"
#include "platform/report/text_fitting.h"
#include "platform/text/string_basics.h"
#include "platform/time/clock.h"
#include "platform/time/date_time_text.h"
#include "printing/danfe/event_report_filling.h"
#include "printing/danfe/kesp_nfe_danfe_rl.h"
#include "printing/reports/dfe_report_fortes.h"
#include "printing/reports/fixed_designs.h"

namespace velnor {

using namespace form_filling;

TfrmNFeDAInutRLRetrato::TfrmNFeDAInutRLRetrato() { RLNFeInut.Layout() = FixedDesign("inutilizacao_retrato"); }

// Gives a factory, not a form: each call makes a new one, owned by the caller.
TfrlDANFeRL::TFormClass TfrmNFeDAInutRLRetrato::Classe() {
  return [] { return std::unique_ptr<TfrlDANFeRL>(new TfrmNFeDAInutRLRetrato()); };
}

void TfrmNFeDAInutRLRetrato::Preparar() { RLInutBeforePrint(); }

void TfrmNFeDAInutRLRetrato::SetText(const char* name, const std::string& text) {
  RLNFeInut.ControlNamed(name).text = text;
}

void TfrmNFeDAInutRLRetrato::RLInutBeforePrint() {
  TDFeReportFortes::AjustarMargem(RLNFeInut, *fpDANFe);
  ApplyComponentFont(RLNFeInut.Layout(), *fpDANFe, false);

  RLNFeInut.Printer().jobName = "Inutilização";
  // Without a note the issuer's fields keep their designed texts.
  if (fpNFe != nullptr) {
    const TEmit& emit = fpNFe->Emit;
    const TenderEmit& endereco = emit.EnderEmit;
    SetText("rllRazaoEmitente", emit.xNome);
    SetText("rllCNPJ", FormatCNPJOrCPF(emit.CNPJCPF));
    SetText("rllEndereco", danfe::AddressLine(endereco));
    SetText("rllBairro", endereco.xBairro);
    SetText("rllCEP", FormatCEPFromInteger(endereco.CEP));
    SetText("rllMunicipio", endereco.xMun);
    SetText("rllFone", FormatPhone(endereco.fone));
    SetText("rllInscEstadual", emit.IE);
  }

  const TRetInutNFe& retorno = fpInutNFe->RetInutNFe;
  SetText("rllOrgao", std::to_string(retorno.cUF));
  SetText("rllTipoAmbiente", danfe::EnvironmentText(retorno.tpAmb));
  SetText("rllAno", std::to_string(retorno.ano));
  SetText("rllModelo", std::to_string(retorno.Modelo));
  SetText("rllSerie", std::to_string(retorno.Serie));
  SetText("rllNumeracao", danfe::VoidedRange(retorno));
  SetText("rllStatus", danfe::StatusText(retorno.cStat, retorno.xMotivo));
  SetText("rllProtocolo", danfe::VoidingProtocol(retorno));
  SetText("rllJustificativa", retorno.xJust);

  SetText("rllDataHoraImpressao", "DATA E HORA DA IMPRESSÃO: " + FormatDateTimeWithSlashes(Now()));
  std::string sistema = text::Trim(fpDANFe->Sistema());
  // The separator appears only between two names: system "ERP" and user "Caixa" give "ERP -
  // Caixa", the user alone gives "Caixa", and neither gives kCreditos.
  if (!fpDANFe->Usuario().empty()) sistema += (sistema.empty() ? "" : " - ") + fpDANFe->Usuario();
  SetText("rllblSistema", sistema.empty() ? kCreditos : sistema);
  // Has to stay last, because the fitting depends on the final texts and the font applied above.
  for (report::Band& band : RLNFeInut.Bands()) report::ShrinkWrapThenCutEach(band);
}

}  // namespace velnor
