// The class operations of the DANFE forms: a form of a layout made for a
// document and the component, printed or saved as PDF, and freed.

#include "printing/danfe/frl_danfe_rl.h"

#include "printing/danfe/kesp_nfe_danfe_rl.h"
#include "printing/reports/dfe_report_fortes.h"

namespace velnor {

// The fields come before Preparar, whose layouts read them. Rescaling comes before it too: the
// portrait family takes its copy of the design when the report first runs, so that copy already
// has the new scale.
std::unique_ptr<TfrlDANFeRL> TfrlDANFeRL::PrepararFormulario(const TFormClass& AFormClass,
                                                             const TDocumentoRL& ADocumento,
                                                             TKespNFeDANFeRL& ADANFe, bool AjustarReport) {
  std::unique_ptr<TfrlDANFeRL> form = AFormClass();
  form->fpNFe = ADocumento.NFe;
  form->fpEvento = ADocumento.Evento;
  form->fpInutNFe = ADocumento.Inutilizacao;
  form->fpDANFe = &ADANFe;
  if (ADANFe.AlterarEscalaPadrao())
    report::Rescale(form->RLNFe.Layout(), ADANFe.NovaEscala() / report::kDesignDpi);
  form->Preparar();
  if (AjustarReport) TDFeReportFortes::AjustarReport(form->RLNFe, ADANFe);
  return form;
}

void TfrlDANFeRL::Imprimir(const TFormClass& AFormClass, TKespNFeDANFeRL& ADANFe,
                           const std::vector<TDocumentoRL>& ADocumentos) {
  std::vector<std::unique_ptr<TfrlDANFeRL>> forms;
  for (const TDocumentoRL& documento : ADocumentos) {
    // No adjustment per form: the reports form one job, and only the first of the chain is
    // adjusted below.
    auto form = PrepararFormulario(AFormClass, documento, ADANFe, false);
    form->fpAuxDiferencaPDF = 0;
    if (!forms.empty()) {
      // Links are plain pointers to reports owned by `forms`. Holding the forms by unique_ptr
      // keeps those addresses valid while the vector grows, and the vector outlives the preview or
      // print.
      report::Report* last = &forms.front()->RLNFe;
      while (last->NextReport != nullptr) last = last->NextReport;
      last->NextReport = &form->RLNFe;
    }
    forms.push_back(std::move(form));
  }
  if (forms.empty()) return;
  report::Report& first = forms.front()->RLNFe;
  TDFeReportFortes::AjustarReport(first, ADANFe);
  if (ADANFe.MostraPreview())
    report::PreviewReport(first);
  else
    report::PrintReport(first);
}

void TfrlDANFeRL::SalvarPDF(const TFormClass& AFormClass, const TDocumentoRL& ADocumento,
                            TKespNFeDANFeRL& ADANFe, const std::string& AFile) {
  auto form = PrepararFormulario(AFormClass, ADocumento, ADANFe, true);
  TDFeReportFortes::AjustarFiltroPDF(form->RLPDFFilter1, ADANFe, AFile);
  form->RLPDFFilter1.info = InformacoesPDF(ADocumento);
  // Set after the form is prepared yet still in time, since the steps that narrow the labels run
  // when SavePdf runs the report.
  form->fpAuxDiferencaPDF = 10;
  // The information goes by reference, so a layout can still change it; hence it is filled before
  // this call and saved after it.
  form->AntesDeSalvarPDF(form->RLPDFFilter1.info);
  report::SavePdf(form->RLNFe, form->RLPDFFilter1);
}

void TfrlDANFeRL::SalvarPDF(const TFormClass& AFormClass, const TDocumentoRL& ADocumento,
                            TKespNFeDANFeRL& ADANFe, std::ostream& AStream) {
  auto form = PrepararFormulario(AFormClass, ADocumento, ADANFe, true);
  TDFeReportFortes::AjustarFiltroStream(form->RLPDFFilter1, ADANFe);
  form->fpAuxDiferencaPDF = 10;
  // Kept apart from the filter, because this SavePdf takes the information directly.
  report::PdfInfo info = InformacoesPDF(ADocumento);
  form->AntesDeSalvarPDF(info);
  report::SavePdf(form->RLNFe, info, AStream);
}

}  // namespace velnor
