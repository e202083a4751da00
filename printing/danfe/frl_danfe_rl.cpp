/*
 * Sets up the base form's page and holds the helpers that layouts share for placing controls and
 * describing a PDF. The constructor fixes page size, font and preview settings, which a layout may
 * then replace with a design of its own. For the PDF's information, the overload taking a
 * TDocumentoRL looks at what is being printed and hands a plain note over to the overload taking
 * the note.
 */
#include "printing/danfe/frl_danfe_rl.h"

#include "nfe/danfe_texts/document_texts.h"
#include "nfe/messages/env_evento.h"
#include "nfe/messages/number_voiding.h"
#include "nfe/model/nfe.h"

namespace velnor {

namespace {
constexpr const char* kAutorPDF = "Velnor";
constexpr const char* kCriadorPDF = "Velnor - DANFE";
}  // namespace

TfrlDANFeRL::TfrlDANFeRL() {
  report::ReportLayout& layout = RLNFe.Layout();
  layout.page.widthMm = report::PixelsToMm(794);
  layout.page.heightMm = report::PixelsToMm(1123);
  // 13 design pixels turned into points: at 96 pixels per inch, 13 * 72 / 96 = 9.75.
  layout.font = {"Arial", 13 * 72.0 / report::kDesignDpi};
  RLNFe.PreviewCaption = "DANFe";
  RLNFe.ShowProgress = false;
  FormCreate();
}

void TfrlDANFeRL::FormCreate() { fpCorDestaqueProdutos = 0xE5E5E5; }

void TfrlDANFeRL::Arranjar(report::Control& controle, const report::Control& caixa) {
  controle.left = caixa.left;
  controle.top = caixa.top;
  controle.width = caixa.width;
  controle.height = caixa.height;
}

// Stops at the first name not found, so a gap ends the count: with X1, X2 and X4 in the report and
// `primeira` 1, the result is 2.
int TfrlDANFeRL::Copias(const std::string& nome, int primeira) {
  int copias = 0;
  while (RLNFe.FindControl(nome + std::to_string(primeira + copias)) != nullptr) ++copias;
  return copias;
}

void TfrlDANFeRL::AlturaDe(report::Control& controle, const report::Control& caixa) {
  controle.top = caixa.top;
  controle.height = caixa.height;
}

report::PdfInfo TfrlDANFeRL::InformacoesPDF(const TNFe& ANFe) {
  report::PdfInfo info;
  info.title = danfe::PdfTitle("DANFE", ANFe);
  info.keywords = danfe::PdfKeywords(ANFe, true);
  info.environment = danfe::PdfEnvironment(ANFe.Ide.tpAmb);
  info.author = kAutorPDF;
  info.creator = kCriadorPDF;
  return info;
}

report::PdfInfo TfrlDANFeRL::InformacoesPDF(const TDocumentoRL& ADocumento) {
  report::PdfInfo info;
  // Beside an event or a voiding the note is not the document printed, so its title and keywords
  // stay out of the information.
  if (ADocumento.NFe == nullptr || ADocumento.Evento != nullptr || ADocumento.Inutilizacao != nullptr) {
    info.author = kAutorPDF;
    info.creator = kCriadorPDF;
  } else {
    info = InformacoesPDF(*ADocumento.NFe);
  }
  // The environment of the document printed: the event's or the voiding's own.
  if (ADocumento.Evento != nullptr)
    info.environment = danfe::PdfEnvironment(ADocumento.Evento->InfEvento.tpAmb);
  else if (ADocumento.Inutilizacao != nullptr)
    info.environment = danfe::PdfEnvironment(ADocumento.Inutilizacao->tpAmb);
  return info;
}

}  // namespace velnor
