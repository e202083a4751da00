/*
 * Chooses what to print and with which form, and leaves the drawing to TfrlDANFeRL. Each operation
 * collects its documents, events or voiding from the linked component, takes the layout class from
 * DANFeRLLayouts and hands both to Imprimir or SalvarPDF. The operations that write files also
 * record the written names in ArquivoPDF. Without a linked component, events and voidings print
 * nothing, and a DANFE prints only when its note is given.
 */
#include "printing/danfe/kesp_nfe_danfe_rl.h"

#include <sstream>

#include "fiscal/files/environment_names.h"
#include "fiscal/files/file_utils.h"
#include "nfe/dfe/kesp_exceptions.h"
#include "nfe/model/nfe.h"
#include "platform/text/text_utils.h"
#include "transport/webservices/kesp_nfe.h"
#include "transport/webservices/notas_fiscais.h"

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

// In portrait a request to turn it on is dropped, not remembered: it has to be made again after
// changing to another layout.
void TKespNFeDANFeRL::SetExibeEAN(bool value) { FExibeEAN = TipoDANFE() == tiRetrato ? false : value; }

void TKespNFeDANFeRL::SetTipoDANFE(TpcnTipoImpressao value) {
  // The base class stores the value first, since the test below reads it back through TipoDANFE().
  TKespNFeDANFEClass::SetTipoDANFE(value);
  if (TipoDANFE() == tiRetrato) FExibeEAN = false;
}

namespace {

// An empty entry is reported when the layout is asked for, by an exception naming the form. The
// result refers to the entry passed in, and the callers return a copy of it.
const TfrlDANFeRL::TFormClass& Disponivel(const TfrlDANFeRL::TFormClass& form, const char* name) {
  if (!form) throw EKespNFeException(std::string("Layout de DANFE não disponível: ") + name);
  return form;
}

}  // namespace

TfrlDANFeRL::TFormClass TKespNFeDANFeRL::FormularioDANFE() const {
  const TDANFeRLLayouts& layouts = DANFeRLLayouts();
  if (TipoDANFE() == tiPaisagem) return Disponivel(layouts.Paisagem, "TfrlDANFeRLPaisagem");
  if (TipoDANFE() == tiSimplificado) return Disponivel(layouts.Simplificado, "TfrlDANFeRLSimplificado");
  return Disponivel(layouts.Retrato, "TfrlDANFeRLRetrato");
}

TfrlDANFeRL::TFormClass TKespNFeDANFeRL::FormularioEvento() const {
  return Disponivel(DANFeRLLayouts().Evento, "TfrlDANFeEventoRLRetrato");
}

TfrlDANFeRL::TFormClass TKespNFeDANFeRL::FormularioInutilizacao() const {
  return Disponivel(DANFeRLLayouts().Inutilizacao, "TfrmNFeDAInutRLRetrato");
}

// The pointers lead into the linked component's list and own nothing, so that list must not change
// while they are in use.
std::vector<TNFe*> TKespNFeDANFeRL::Documentos(TNFe* NFe) const {
  if (NFe != nullptr) return {NFe};
  std::vector<TNFe*> all;
  if (KespNFe() == nullptr) return all;
  TNotasFiscais& notas = KespNFe()->NotasFiscais();
  for (int i = 0; i < notas.Count(); ++i) all.push_back(&notas.Items(i).NFe());
  return all;
}

std::string TKespNFeDANFeRL::NomeArquivoPDF(const std::string& AId, const char* ASufixo, TpcnTipoAmbiente tpAmb) {
  // Only the digits of the ID go into the name, followed by the suffix that tells the kind of
  // document.
  return PathToFile(ComposeFileName(PathPDF(), KeepDigitsOnly(AId) + ASufixo, NomeDocumento(), "pdf"),
                    EnvironmentOfTpAmb(tpAmb));
}

std::string TKespNFeDANFeRL::ArquivoDANFE(const TNFe& ANFe) {
  return NomeArquivoPDF(ANFe.infNFe.ID, "-nfe.pdf", ANFe.Ide.tpAmb);
}

void TKespNFeDANFeRL::ImprimirDANFE(TNFe* NFe) {
  std::vector<TDocumentoRL> documentos;
  for (TNFe* nfe : Documentos(NFe)) documentos.push_back({nfe});
  if (documentos.empty()) return;
  TfrlDANFeRL::Imprimir(FormularioDANFE(), *this, documentos);
}

void TKespNFeDANFeRL::ImprimirDANFEPDF(TNFe* NFe) {
  // Cleared first and set after the last file, so that it stays empty when there is nothing to
  // print or when a document fails with an exception.
  SetArquivoPDF("");
  const std::vector<TNFe*> documentos = Documentos(NFe);
  if (documentos.empty()) return;
  // Taken before the loop, so a missing layout stops the work before any file is written.
  const TfrlDANFeRL::TFormClass form = FormularioDANFE();
  std::string arquivos;
  for (TNFe* nfe : documentos) {
    const std::string arquivo = ArquivoDANFE(*nfe);
    TfrlDANFeRL::SalvarPDF(form, {nfe}, *this, arquivo);
    // Several names are joined by line breaks: two notes give two lines, with none after the last.
    if (!arquivos.empty()) arquivos += "\r\n";
    arquivos += arquivo;
  }
  SetArquivoPDF(arquivos);
}

namespace {

// Sets a stream back to empty where the stream allows it.
void Esvaziar(std::ostream& stream) {
  // Both string streams are asked for by type because str("") drops their old content, which the
  // general stream interface cannot do.
  if (auto* text = dynamic_cast<std::ostringstream*>(&stream))
    text->str("");
  else if (auto* both = dynamic_cast<std::stringstream*>(&stream))
    both->str("");
  else
    stream.seekp(0);
  // Comes after the seek: a stream that cannot seek is left in a failed state, and the next write
  // would be refused.
  stream.clear();
}

}  // namespace

void TKespNFeDANFeRL::ImprimirDANFEPDF(std::ostream& AStream, TNFe* NFe) {
  const std::vector<TNFe*> documentos = Documentos(NFe);
  // With nothing to print the stream keeps what it held.
  if (documentos.empty()) return;
  const TfrlDANFeRL::TFormClass form = FormularioDANFE();
  for (TNFe* nfe : documentos) {
    Esvaziar(AStream);
    TfrlDANFeRL::SalvarPDF(form, {nfe}, *this, AStream);
  }
}

namespace {

// The first loaded document whose key has the digits of `chave`.
TNFe* DocumentoDaChave(TNotasFiscais& notas, const std::string& chave) {
  // Both sides are reduced to digits because the document's ID has letters before the key. No
  // match gives null.
  const std::string digitos = KeepDigitsOnly(chave);
  for (int i = 0; i < notas.Count(); ++i)
    if (KeepDigitsOnly(notas.Items(i).NFe().infNFe.ID) == digitos) return &notas.Items(i).NFe();
  return nullptr;
}

}  // namespace

std::vector<TDocumentoRL> TKespNFeDANFeRL::Eventos(TNFe* NFe) const {
  std::vector<TDocumentoRL> eventos;
  if (KespNFe() == nullptr) return eventos;
  TNotasFiscais& notas = KespNFe()->NotasFiscais();
  for (TInfEventoCollectionItem* evento : KespNFe()->EventoNFe().Evento) {
    // A given document goes with every event, whatever its key. With none given, each event looks
    // for its own among the loaded notes, and stays without one when no note is loaded or none
    // matches.
    TNFe* documento =
        NFe != nullptr || notas.Count() == 0 ? NFe : DocumentoDaChave(notas, evento->InfEvento.chNFe);
    eventos.push_back({documento, evento});
  }
  return eventos;
}

void TKespNFeDANFeRL::ImprimirEVENTO(TNFe* NFe) {
  const std::vector<TDocumentoRL> eventos = Eventos(NFe);
  if (eventos.empty()) return;
  TfrlDANFeRL::Imprimir(FormularioEvento(), *this, eventos);
}

void TKespNFeDANFeRL::ImprimirEVENTOPDF(TNFe* NFe) {
  SetArquivoPDF("");
  const std::vector<TDocumentoRL> eventos = Eventos(NFe);
  if (eventos.empty()) return;
  const TfrlDANFeRL::TFormClass form = FormularioEvento();
  std::string arquivos;
  for (const TDocumentoRL& evento : eventos) {
    const TInfEvento& info = evento.Evento->InfEvento;
    // Named after the event's own id and environment, not the note's, so that several events of
    // one note get separate names.
    const std::string arquivo = NomeArquivoPDF(info.id, "-procEventoNFe.pdf", info.tpAmb);
    TfrlDANFeRL::SalvarPDF(form, evento, *this, arquivo);
    if (!arquivos.empty()) arquivos += "\r\n";
    arquivos += arquivo;
  }
  SetArquivoPDF(arquivos);
}

// Writes a single event when a note is given or none is loaded, and otherwise each event with the
// note of its key.
void TKespNFeDANFeRL::ImprimirEVENTOPDF(std::ostream& AStream, TNFe* NFe) {
  if (KespNFe() == nullptr || KespNFe()->EventoNFe().Evento.Count() == 0) return;
  const TfrlDANFeRL::TFormClass form = FormularioEvento();
  TInfEventoCollection& eventos = KespNFe()->EventoNFe().Evento;
  if (NFe != nullptr || KespNFe()->NotasFiscais().Count() == 0) {
    // The first event without a document is the starting choice; the count tested above guarantees
    // that it exists. With a note given, the first event of its key replaces it.
    TDocumentoRL escolhido{nullptr, eventos.Items(0)};
    if (NFe != nullptr) {
      const std::string chave = KeepDigitsOnly(NFe->infNFe.ID);
      for (TInfEventoCollectionItem* evento : eventos)
        if (KeepDigitsOnly(evento->InfEvento.chNFe) == chave) {
          escolhido = {NFe, evento};
          break;
        }
    }
    TfrlDANFeRL::SalvarPDF(form, escolhido, *this, AStream);
    return;
  }
  for (const TDocumentoRL& evento : Eventos(nullptr)) TfrlDANFeRL::SalvarPDF(form, evento, *this, AStream);
}

void TKespNFeDANFeRL::ImprimirINUTILIZACAO(TNFe* NFe) {
  if (KespNFe() == nullptr) return;
  // The three places are note, event and voiding; the event is null here, and the note may be.
  TfrlDANFeRL::Imprimir(FormularioInutilizacao(), *this, {{NFe, nullptr, &KespNFe()->InutNFe()}});
}

void TKespNFeDANFeRL::ImprimirINUTILIZACAOPDF(TNFe* NFe) {
  // Cleared before the component is tested, so that no earlier name remains when there is no
  // voiding to write.
  SetArquivoPDF("");
  if (KespNFe() == nullptr) return;
  TinutNFe& inutilizacao = KespNFe()->InutNFe();
  // The name comes from the voiding's own ID and environment, so no note is needed for it.
  const std::string arquivo = NomeArquivoPDF(inutilizacao.ID, "-procInutNFe.pdf", inutilizacao.tpAmb);
  TfrlDANFeRL::SalvarPDF(FormularioInutilizacao(), {NFe, nullptr, &inutilizacao}, *this, arquivo);
  SetArquivoPDF(arquivo);
}

void TKespNFeDANFeRL::ImprimirINUTILIZACAOPDF(std::ostream& AStream, TNFe* NFe) {
  if (KespNFe() == nullptr) return;
  TfrlDANFeRL::SalvarPDF(FormularioInutilizacao(), {NFe, nullptr, &KespNFe()->InutNFe()}, *this, AStream);
}

}  // namespace velnor
