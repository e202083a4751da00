/*
 * Turns invoices into printed or saved DANFEs. PrepararFormulario creates a form through the
 * factory it is given, binds it to the invoice and the settings, scales it and lets it prepare
 * itself. Imprimir links one form per invoice into a single report chain, while the SalvarPDF
 * overloads handle one invoice and write to a file or a stream.
 */
#include "printing/danfe_rl_form.h"

#include "fiscal/codes/number_utils.h"
#include "fiscal/xml/date_time_text.h"
#include "nfe/model/nfe.h"
#include "platform/number_format.h"
#include "printing/dfe_report_fortes.h"
#include "printing/kesp_nfe_danfe_rl.h"

namespace velnor {

namespace {
constexpr const char* kAutorPDF = "Velnor";
constexpr const char* kCriadorPDF = "Velnor - DANFE";
}  // namespace

// Sets a portrait page. A derived form's constructor runs afterwards and may replace it, as the
// landscape one does.
TfrlDANFeRL::TfrlDANFeRL() {
  report::ReportLayout& layout = RLNFe.Layout();
  layout.page.widthMm = report::PixelsToMm(794);
  layout.page.heightMm = report::PixelsToMm(1123);
  layout.font = {"Arial", 13 * 72.0 / report::kDesignDpi};
  RLNFe.PreviewCaption = "DANFe";
  RLNFe.ShowProgress = false;
  FormCreate();
}

void TfrlDANFeRL::FormCreate() { fpCorDestaqueProdutos = 0xE5E5E5; }

report::PdfInfo TfrlDANFeRL::InformacoesPDF(const TNFe& ANFe) {
  const std::string numero = FormatFloat("000,000,000", ANFe.Ide.nNF);
  report::PdfInfo info;
  info.title = "DANFE - Nota fiscal nº " + numero;
  info.keywords = "Número:" + numero + "; Data de emissão: " + FormatDateWithSlashes(ANFe.Ide.dEmi) +
                  "; Destinatário: " + ANFe.Dest.xNome + "; CNPJ: " + ANFe.Dest.CNPJCPF +
                  "; Valor total: " + FormatFloatCommaDecimal(ANFe.Total.ICMSTot.vNF.ToDouble());
  info.author = kAutorPDF;
  info.creator = kCriadorPDF;
  return info;
}

// The form keeps plain pointers to the invoice and the settings, so both must outlive it.
std::unique_ptr<TfrlDANFeRL> TfrlDANFeRL::PrepararFormulario(const TFormClass& AFormClass, TNFe& ANFe,
                                                             TKespNFeDANFeRL& ADANFe, bool AjustarReport) {
  std::unique_ptr<TfrlDANFeRL> form = AFormClass();
  form->fpNFe = &ANFe;
  form->fpDANFe = &ADANFe;
  // Scaling comes before Preparar, which therefore works on the final sizes. The factor is
  // relative to the design resolution: NovaEscala equal to kDesignDpi would give 1.
  if (ADANFe.AlterarEscalaPadrao())
    report::Rescale(form->RLNFe.Layout(), ADANFe.NovaEscala() / report::kDesignDpi);
  form->Preparar();
  if (AjustarReport) TDFeReportFortes::AjustarReport(form->RLNFe, ADANFe);
  return form;
}

void TfrlDANFeRL::Imprimir(const TFormClass& AFormClass, TKespNFeDANFeRL& ADANFe,
                           const std::vector<TNFe*>& ANFes) {
  std::vector<std::unique_ptr<TfrlDANFeRL>> forms;
  for (TNFe* nfe : ANFes) {
    // False because the report settings are applied once, to the first report of the chain.
    auto form = PrepararFormulario(AFormClass, *nfe, ADANFe, false);
    form->fpAuxDiferencaPDF = 0;
    if (!forms.empty()) {
      report::Report* last = &forms.front()->RLNFe;
      while (last->NextReport != nullptr) last = last->NextReport;
      last->NextReport = &form->RLNFe;
    }
    // Moving the pointer leaves the form where it is, so the NextReport link to its report stays
    // valid. The vector must live until printing returns.
    forms.push_back(std::move(form));
  }
  if (forms.empty()) return;
  report::Report& first = forms.front()->RLNFe;
  TDFeReportFortes::AjustarReport(first, ADANFe);
  if (ADANFe.MostraPreview()) report::PreviewReport(first);
  else report::PrintReport(first);
}

void TfrlDANFeRL::SalvarPDF(const TFormClass& AFormClass, TNFe& ANFe, TKespNFeDANFeRL& ADANFe,
                            const std::string& AFile) {
  auto form = PrepararFormulario(AFormClass, ANFe, ADANFe, true);
  TDFeReportFortes::AjustarFiltroPDF(form->RLPDFFilter1, ADANFe, AFile);
  form->RLPDFFilter1.info = InformacoesPDF(ANFe);
  // Set after Preparar has run, so Preparar does not see this value.
  form->fpAuxDiferencaPDF = 10;
  report::SavePdf(form->RLNFe, form->RLPDFFilter1);
}

void TfrlDANFeRL::SalvarPDF(const TFormClass& AFormClass, TNFe& ANFe, TKespNFeDANFeRL& ADANFe,
                            std::ostream& AStream) {
  auto form = PrepararFormulario(AFormClass, ANFe, ADANFe, true);
  TDFeReportFortes::AjustarFiltroStream(form->RLPDFFilter1, ADANFe);
  form->fpAuxDiferencaPDF = 10;
  report::SavePdf(form->RLNFe, InformacoesPDF(ANFe), AStream);
}

}  // namespace velnor
