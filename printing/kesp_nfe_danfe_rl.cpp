/*
 * Chooses the layout class and the notes to print, then hands both to TfrlDANFeRL for printing or
 * saving as PDF. Each output method first collects its notes through Documentos and does nothing
 * when there are none. Layout classes come from one shared table, which must hold the class for
 * the chosen type before anything is printed.
 */
#include "printing/kesp_nfe_danfe_rl.h"

#include <sstream>

#include "fiscal/validators/text_utils.h"
#include "fiscal/xml/file_utils.h"
#include "nfe/dfe/kesp_exceptions.h"
#include "nfe/model/nfe.h"
#include "transport/component/kesp_nfe.h"
#include "transport/component/notas_fiscais.h"

namespace velnor {

std::string TFonte::FamilyName(TNomeFonte nome) {
  switch (nome) {
    case nfCourierNew:
      return "Courier New";
    case nfArial:
      return "Arial";
    case nfTimesNewRoman:
      break;
  }
  return "Times New Roman";
}

TDANFeRLLayouts& DANFeRLLayouts() {
  // Created on first use, so an entry can be set even while other static objects are still being
  // initialised.
  static TDANFeRLLayouts layouts;
  return layouts;
}

// Portrait never shows the EAN. SetTipoDANFE applies the same rule, so it holds whichever of the
// two is set first.
void TKespNFeDANFeRL::SetExibeEAN(bool value) { FExibeEAN = TipoDANFE() == tiRetrato ? false : value; }

void TKespNFeDANFeRL::SetTipoDANFE(TpcnTipoImpressao value) {
  TKespNFeDANFEClass::SetTipoDANFE(value);
  if (TipoDANFE() == tiRetrato) FExibeEAN = false;
}

TfrlDANFeRL::TFormClass TKespNFeDANFeRL::FormularioDANFE() const {
  const TDANFeRLLayouts& layouts = DANFeRLLayouts();
  const auto& [form, name] =
      TipoDANFE() == tiPaisagem       ? std::pair{layouts.Paisagem, "TfrlDANFeRLPaisagem"}
      : TipoDANFE() == tiSimplificado ? std::pair{layouts.Simplificado, "TfrlDANFeRLSimplificado"}
                                      : std::pair{layouts.Retrato, "TfrlDANFeRLRetrato"};
  // An empty table entry stops here with the layout's name, before a document is started.
  if (!form) throw EKespNFeException(std::string("Layout de DANFE não disponível: ") + name);
  return form;
}

std::vector<TNFe*> TKespNFeDANFeRL::Documentos(TNFe* NFe) const {
  // A given note is used alone; otherwise all notes of the component are taken. The pointers are
  // borrowed, so the notes must outlive the list.
  if (NFe != nullptr) return {NFe};
  std::vector<TNFe*> all;
  if (KespNFe() == nullptr) return all;
  TNotasFiscais& notas = KespNFe()->NotasFiscais();
  for (int i = 0; i < notas.Count(); ++i) all.push_back(&notas.Items(i).NFe());
  return all;
}

std::string TKespNFeDANFeRL::ArquivoDANFE(const TNFe& ANFe) {
  return ComposeFileName(PathPDF(), KeepDigitsOnly(ANFe.infNFe.ID) + "-nfe.pdf", NomeDocumento(), "pdf");
}

void TKespNFeDANFeRL::ImprimirDANFE(TNFe* NFe) {
  const std::vector<TNFe*> documentos = Documentos(NFe);
  if (documentos.empty()) return;
  TfrlDANFeRL::Imprimir(FormularioDANFE(), *this, documentos);
}

void TKespNFeDANFeRL::ImprimirDANFEPDF(TNFe* NFe) {
  // Cleared first and set again only after all files are saved, so a failure midway does not leave
  // paths from an earlier run. Several paths are separated by a line break.
  SetArquivoPDF("");
  const std::vector<TNFe*> documentos = Documentos(NFe);
  if (documentos.empty()) return;
  const TfrlDANFeRL::TFormClass form = FormularioDANFE();
  std::string arquivos;
  for (TNFe* nfe : documentos) {
    const std::string arquivo = ArquivoDANFE(*nfe);
    TfrlDANFeRL::SalvarPDF(form, *nfe, *this, arquivo);
    if (!arquivos.empty()) arquivos += "\r\n";
    arquivos += arquivo;
  }
  SetArquivoPDF(arquivos);
}

namespace {

// Sets a stream back to empty where the stream allows it.
void Esvaziar(std::ostream& stream) {
  // Both types are tested because std::stringstream does not derive from std::ostringstream. Other
  // streams are only moved back to the start.
  if (auto* text = dynamic_cast<std::ostringstream*>(&stream)) text->str("");
  else if (auto* both = dynamic_cast<std::stringstream*>(&stream)) both->str("");
  else stream.seekp(0);
  stream.clear();
}

}  // namespace

void TKespNFeDANFeRL::ImprimirDANFEPDF(std::ostream& AStream, TNFe* NFe) {
  const std::vector<TNFe*> documentos = Documentos(NFe);
  if (documentos.empty()) return;
  const TfrlDANFeRL::TFormClass form = FormularioDANFE();
  for (TNFe* nfe : documentos) {
    // Each PDF starts at the beginning of the stream, so with several notes a string stream ends
    // up holding the last one.
    Esvaziar(AStream);
    TfrlDANFeRL::SalvarPDF(form, *nfe, *this, AStream);
  }
}

}  // namespace velnor
