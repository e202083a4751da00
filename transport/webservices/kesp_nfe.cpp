// The NF-e component's DANFE link, status, schema names, e-mail and printing of
// events, and its status-code classes.

#include "transport/webservices/kesp_nfe.h"

#include <sstream>

#include "fiscal/codes/event_files.h"
#include "nfe/dfe/kesp_exceptions.h"
#include "nfe/model/answer_codes.h"
#include "nfe/model/proc_nfe.h"
#include "platform/text/text_utils.h"
#include "transport/webservices/danfe_link.h"

namespace velnor {

std::unique_ptr<TConfiguracoes> TKespNFe::CreateConfiguracoesNFe(TKespDFe& owner) {
  return std::make_unique<TConfiguracoesNFe>(&owner);
}

// Keeps the link two-sided together with DanfePrinter::SetKespNFe, each calling the other. The
// early return ends that recursion, which works only because the field is assigned before the
// other side is called.
void TKespNFe::SetDANFE(DanfePrinter* value) {
  if (value == FDANFE) return;
  DanfePrinter* old = FDANFE;
  FDANFE = value;
  // A printer that started the unlinking has already cleared its own pointer, so this test fails
  // and it is not called back.
  if (old != nullptr && old->KespNFe() == this) old->SetKespNFe(nullptr);
  if (value != nullptr) value->SetKespNFe(this);
}

// Unlinks first, so the component is not left with a pointer to a destroyed printer.
DanfePrinter::~DanfePrinter() { SetKespNFe(nullptr); }

void DanfePrinter::SetKespNFe(TKespNFe* value) {
  if (value == FKespNFe) return;
  TKespNFe* old = FKespNFe;
  FKespNFe = value;
  if (old != nullptr && old->DANFE() == this) old->SetDANFE(nullptr);
  if (value != nullptr) value->SetDANFE(this);
}

void TKespNFe::SetStatus(TStatusKespNFe value) {
  if (value == FStatus) return;
  FStatus = value;
  if (OnStatusChange()) OnStatusChange()(*this);
}

std::string TKespNFe::GetNomeModeloDFe() const {
  return TpcnModeloDFToPrefix(Configuracoes().Geral().ModeloDF());
}

std::string TKespNFe::GetNameSpaceURI() const { return std::string(kNFeNamespace); }

std::string TKespNFe::GetSchemaNameForLayout(const std::string& NomeServico) const {
  bool ok = false;
  const TLayOut layOut = StrToTLayOut(ok, NomeServico);
  // An unknown service name gives an empty string, which GerarNomeArqSchema takes as having no
  // schema file.
  return ok ? TSchemaNFeToStr(MapLayOutToSchema(layOut)) : std::string();
}

void TKespNFe::EnviarEmail(const std::string& sPara, const std::string& sAssunto,
                           const std::vector<std::string>* sMensagem, const std::vector<std::string>* sCC,
                           const std::vector<std::string>* Anexos, std::istream* StreamNFe,
                           const std::string& NomeArq, const std::vector<std::string>* sReplyTo,
                           const std::vector<std::string>* sBCC) {
  SetStatus(stNFeEmail);
  try {
    TKespDFe::EnviarEmail(sPara, sAssunto, sMensagem, sCC, Anexos, StreamNFe, NomeArq, sReplyTo, sBCC);
  } catch (...) {
    // The status goes back to idle before the exception travels on; otherwise a failed mail would
    // leave the component in stNFeEmail.
    SetStatus(stIdle);
    throw;
  }
  SetStatus(stIdle);
}

DanfePrinter* TKespNFe::DANFEAssociado() {
  if (FDANFE == nullptr) GerarException("Componente DANFE não associado.");
  // GerarException may return when the log handler takes the error, so this can still be null; the
  // printing methods test for it.
  return FDANFE;
}

void TKespNFe::ImprimirEvento() {
  if (DanfePrinter* danfe = DANFEAssociado()) danfe->ImprimirEVENTO();
}

void TKespNFe::ImprimirEventoPDF() {
  if (DanfePrinter* danfe = DANFEAssociado()) danfe->ImprimirEVENTOPDF();
}

void TKespNFe::ImprimirInutilizacao() {
  if (DanfePrinter* danfe = DANFEAssociado()) danfe->ImprimirINUTILIZACAO();
}

void TKespNFe::ImprimirInutilizacaoPDF() {
  if (DanfePrinter* danfe = DANFEAssociado()) danfe->ImprimirINUTILIZACAOPDF();
}

bool TKespNFe::GravarStream(std::stringstream& AStream) {
  if (EventoNFe().Gerador.ArquivoFormatoXML.empty()) {
    EventoNFe().TimeZone.Assign(Configuracoes().WebServices().TimeZoneConf());
    EventoNFe().GerarXML();
  }
  AStream.str(EventoNFe().Gerador.ArquivoFormatoXML);
  // str() replaces the content but leaves the stream's state flags, so clear() removes an
  // end-of-file mark from an earlier read.
  AStream.clear();
  return true;
}

void TKespNFe::EnviarEmailEvento(const std::string& sPara, const std::string& sAssunto,
                                 const std::vector<std::string>& sMensagem,
                                 const std::vector<std::string>* sCC,
                                 const std::vector<std::string>* Anexos,
                                 const std::vector<std::string>* sReplyTo) {
  std::vector<std::string> anexos;
  // A copy, because the PDF's path is added below and the caller's list must stay unchanged.
  if (Anexos != nullptr) anexos = *Anexos;
  std::stringstream stream;
  GravarStream(stream);
  // Printing comes before ArquivoPDF() is read below. With no printer and the error handled by the
  // log event, the mail goes out without a PDF.
  ImprimirEventoPDF();
  if (FDANFE != nullptr) anexos.push_back(FDANFE->ArquivoPDF());
  // Only the first event names the attachment, even when the batch holds several.
  const std::string id =
      EventoNFe().Evento.Count() > 0 ? KeepDigitsOnly(EventoNFe().Evento.Items(0)->InfEvento.id) : "";
  EnviarEmail(sPara, sAssunto, &sMensagem, sCC, &anexos, &stream, EventFileName(id), sReplyTo);
}

// Shares its code class with CstatProcessado, so both give the same answer for any code.
bool TKespNFe::CstatConfirmada(int AValue) { return kProcessedNote.Holds(AValue); }

bool TKespNFe::CstatProcessado(int AValue) { return kProcessedNote.Holds(AValue); }

bool TKespNFe::CstatCancelada(int AValue) { return kCancelledNote.Holds(AValue); }

}  // namespace velnor
