/*
 * Turns a print request into an A4 page in two steps: SelectDocument stores the note in FpNFe,
 * then PrintPage builds the form, sets the printer options and prints or exports the report. The
 * order matters because PrintPage and the form's band handlers both read the note through FpNFe.
 */
#include "printing/danfce/kesp_nfe_danfce_fortes_a4.h"

#include <memory>

#include "nfe/danfe_texts/document_texts.h"
#include "nfe/model/nfe.h"
#include "printing/reports/dfe_report_fortes.h"

namespace velnor {

void TKespNFeDANFCeFortesA4::SelectDocument(TNFe* ANFe) {
  FpNFe = &danfce::EscolherDocumento(ANFe, KespNFe(), "Componente KespNFe não atribuí\u00ADdo");
}

void TKespNFeDANFCeFortesA4::ImprimirDANFE(TNFe* NFe) {
  SelectDocument(NFe);
  PrintPage(false, fiNenhum);
}

void TKespNFeDANFCeFortesA4::ImprimirDANFEResumido(TNFe* NFe) {
  SelectDocument(NFe);
  PrintPage(true, fiNenhum);
}

void TKespNFeDANFCeFortesA4::ImprimirDANFEPDF(TNFe* NFe) {
  SelectDocument(NFe);
  PrintPage(false, fiPDF);
}

void TKespNFeDANFCeFortesA4::ImprimirDANFEPDF(std::ostream& AStream, TNFe* NFe) {
  SelectDocument(NFe);
  PrintPage(false, fiPDF, &AStream);
}

void TKespNFeDANFCeFortesA4::ImprimirDANFEResumidoPDF(TNFe* NFe) {
  SelectDocument(NFe);
  PrintPage(true, fiPDF);
}

void TKespNFeDANFCeFortesA4::ImprimirDANFEResumidoPDF(std::ostream& AStream, TNFe* NFe) {
  SelectDocument(NFe);
  PrintPage(true, fiPDF, &AStream);
}

void TKespNFeDANFCeFortesA4::PrintPage(bool AResumido, TKespNFeDANFCeFiltro AFiltro, std::ostream* AStream) {
  auto form = std::make_unique<TfrmKespDANFCeFortesFrA4>(*this);
  // The form is new for each call, so the scale is applied once. A NovaEscala equal to kDesignDpi
  // gives a factor of 1.
  if (AlterarEscalaPadrao()) report::Rescale(form->rlReportA4.Layout(), NovaEscala() / report::kDesignDpi);
  form->FFiltro = AFiltro;
  form->FResumido = AResumido;
  report::Report& relatorio = form->rlReportA4;
  report::PrintOptions& impressora = relatorio.Printer();
  if (NumCopias() > 0 && impressora.copies != NumCopias()) impressora.copies = NumCopias();
  if (!Impressora().empty()) impressora.printer = Impressora();
  impressora.showDialog = MostraPreview();
  relatorio.ShowProgress = false;
  // Cancelada comes from the component, not from the note, and the same title names both the print
  // job and the output.
  const std::string titulo = danfce::TituloTrabalho(NomeDocumento(), *FpNFe, Cancelada);
  impressora.jobName = titulo;

  form->RLPDFFilter1.info.environment = danfe::PdfEnvironment(FpNFe->Ide.tpAmb);
  danfce::ImprimirOuExportar(relatorio, form->RLPDFFilter1, *this, AFiltro, AStream, titulo);
}

}  // namespace velnor
