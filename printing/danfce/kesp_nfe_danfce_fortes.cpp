/*
 * Prints the NFC-e receipt on a roll. A public call first stores the note in FpNFe through
 * SelectDocument, then goes through PrintSaleReceipt or PrintCancellationReceipt to PrintReceipt,
 * which builds a form, picks one of its two reports, sets printer and page, and prints or exports
 * it. That order is needed because PrintReceipt and the form read the note through FpNFe.
 */
#include "printing/danfce/kesp_nfe_danfce_fortes.h"

#include <memory>

#include "nfe/danfe_texts/document_texts.h"
#include "nfe/model/nfe.h"
#include "platform/report/report_output.h"
#include "printing/danfce/kesp_nfe_danfce_fortes_fr.h"

namespace velnor {

// The form copies this font onto the item controls when it is built, so a change made between two
// prints takes effect on the next one.
TKespNFeDANFCeFortes::TKespNFeDANFCeFortes() {
  FonteLinhaItem.name = "Lucida Console";
  FonteLinhaItem.size = 7;
}

// Keeps the address of the chosen note, not a copy, so the note must stay alive until printing
// ends.
void TKespNFeDANFCeFortes::SelectDocument(TNFe* ANFe) {
  FpNFe = &danfce::EscolherDocumento(ANFe, KespNFe(), "Componente KespNFe não atribuído");
}

void TKespNFeDANFCeFortes::ImprimirDANFE(TNFe* NFe) {
  SelectDocument(NFe);
  PrintSaleReceipt(false, fiNenhum);
}

void TKespNFeDANFCeFortes::ImprimirDANFEResumido(TNFe* NFe) {
  SelectDocument(NFe);
  PrintSaleReceipt(true, fiNenhum);
}

void TKespNFeDANFCeFortes::ImprimirDANFEPDF(TNFe* NFe) {
  SelectDocument(NFe);
  PrintSaleReceipt(false, fiPDF);
}

void TKespNFeDANFCeFortes::ImprimirDANFEPDF(std::ostream& AStream, TNFe* NFe) {
  SelectDocument(NFe);
  PrintSaleReceipt(false, fiPDF, &AStream);
}

void TKespNFeDANFCeFortes::ImprimirDANFEResumidoPDF(TNFe* NFe) {
  SelectDocument(NFe);
  PrintSaleReceipt(true, fiPDF);
}

void TKespNFeDANFCeFortes::ImprimirDANFEResumidoPDF(std::ostream& AStream, TNFe* NFe) {
  SelectDocument(NFe);
  PrintSaleReceipt(true, fiPDF, &AStream);
}

void TKespNFeDANFCeFortes::ImprimirDANFECancelado(TNFe* NFe) {
  SelectDocument(NFe);
  PrintCancellationReceipt(true, fiNenhum);
}

void TKespNFeDANFCeFortes::ImprimirEVENTO(TNFe* NFe) { ImprimirDANFECancelado(NFe); }

void TKespNFeDANFCeFortes::ImprimirEVENTOPDF(TNFe* NFe) {
  SelectDocument(NFe);
  PrintCancellationReceipt(true, fiPDF);
}

void TKespNFeDANFCeFortes::ImprimirEVENTOPDF(std::ostream& AStream, TNFe* NFe) {
  SelectDocument(NFe);
  PrintCancellationReceipt(true, fiPDF, &AStream);
}

void TKespNFeDANFCeFortes::PrintSaleReceipt(bool AResumido, TKespNFeDANFCeFiltro AFiltro, std::ostream* AStream) {
  PrintReceipt(false, AResumido, AStream, AFiltro);
}

void TKespNFeDANFCeFortes::PrintCancellationReceipt(bool AResumido, TKespNFeDANFCeFiltro AFiltro,
                                                    std::ostream* AStream) {
  PrintReceipt(true, AResumido, AStream, AFiltro);
}

void TKespNFeDANFCeFortes::PrintReceipt(bool ACancelamento, bool AResumido, std::ostream* AStream,
                                        TKespNFeDANFCeFiltro AFiltro) {
  // The form lives for this call only, whatever happens.
  auto form = std::make_unique<TKespNFeDANFCeFortesFr>(*this);
  // Each call scales a newly built form, so factors don't accumulate over repeated prints. Margins
  // and width are assigned further down and therefore keep their configured millimetres.
  if (AlterarEscalaPadrao()) {
    report::Rescale(form->rlVenda.Layout(), NovaEscala() / report::kDesignDpi);
    report::Rescale(form->rlCancelamento.Layout(), NovaEscala() / report::kDesignDpi);
  }
  form->fFiltro = AFiltro;
  report::Report& relatorio = ACancelamento ? form->rlCancelamento : form->rlVenda;
  // Turning ImprimeItens off forces the summary form even when the caller asked for the full
  // receipt.
  form->fResumido = AResumido || !ImprimeItens;

  report::PrintOptions& impressora = relatorio.Printer();
  // A copy count of zero or less leaves the report's own count in place.
  if (NumCopias() > 0 && impressora.copies != NumCopias()) impressora.copies = NumCopias();
  if (!Impressora().empty()) impressora.printer = Impressora();
  const std::string titulo = danfce::TituloTrabalho(NomeDocumento(), *FpNFe, ACancelamento);
  impressora.jobName = titulo;
  relatorio.ShowProgress = MostraStatus();
  // The dialog appears only when there is neither a preview nor a configured printer name.
  impressora.showDialog = !MostraPreview() && Impressora().empty();

  report::PageSetup& page = relatorio.Layout().page;
  page.marginLeftMm = MargemEsquerda();
  page.marginRightMm = MargemDireita();
  page.marginTopMm = MargemSuperior();
  page.marginBottomMm = MargemInferior();
  page.widthMm = danfce::LarguraPapelMm(LarguraBobina);
  if (FormularioContinuo()) page.heightMm = 0;

  if (ACancelamento)
    form->PrepararCancelamento();
  else
    form->PrepararVenda();

  form->RLPDFFilter1.info.environment = danfe::PdfEnvironment(FpNFe->Ide.tpAmb);
  // relatorio belongs to form, which is destroyed on return, so the output has to be finished
  // within this call.
  danfce::ImprimirOuExportar(relatorio, form->RLPDFFilter1, *this, AFiltro, AStream, titulo);
}

}  // namespace velnor
