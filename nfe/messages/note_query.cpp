// The note query's request and the reader of its answer: status, protocol, old
// cancellation and events.

#include "nfe/messages/note_query.h"

#include "nfe/messages/message_io.h"
#include "nfe/messages/protocol_reading.h"
#include "nfe/model/answer_codes.h"
#include "nfe/model/writer_restart.h"
#include "platform/text/text_utils.h"

namespace velnor {

bool TConsSitNFe::GerarXML() {
  RestartWriter(Gerador);
  Gerador.wGrupo(RootTag("consSitNFe", kNFeNamespaceAttribute, Versao));
  Gerador.wCampo(tcStr, "EP03", "tpAmb", 1, 1, 1, TpcnTipoAmbienteToStr(tpAmb),
                 "Identificação do Ambiente");
  Gerador.wCampo(tcStr, "EP04", "xServ", 9, 9, 1, "CONSULTAR", "Descrição do serviço");
  Gerador.wCampo(tcEsp, "EP05", "chNFe", 44, 44, 1, chNFe, "Chave da NFe");
  Gerador.wGrupo("/consSitNFe");
  return Gerador.ListaDeAlertas.empty();
}

std::string TConsSitNFe::ObterNomeArquivo() const { return KeepDigitsOnly(chNFe) + "-ped-sit.xml"; }

bool TRetConsSitNFe::LerXml(std::initializer_list<std::string_view> roots) {
  return LerXml(ReadXmlText(Arquivo), roots);
}

bool TRetConsSitNFe::LerXml(const xml::IndexedXml& read, std::initializer_list<std::string_view> roots) {
  return ReadWithoutRaising([this, &read, roots] {
    const AnswerPlaces places(read);
    AnswerPlaces::Element answer = AnswerPlaces::kNone;
    for (const std::string_view root : roots)
      if ((answer = places.Root(root)) != AnswerPlaces::kNone) break;
    if (answer == AnswerPlaces::kNone) return false;
    versao = places.Attribute(answer, "versao");
    ReadAnswerStatus(places, answer, *this);
    nRec = places.Text(answer, "nRec");
    dhRecbto = places.DateTime(answer, "dhRecbto");
    chNfe = places.Text(answer, "chNFe");
    // A batch's answer (the synchronous send's) holds the note's protocol when
    // it says the batch processed.
    if (!places.Is(answer, "retConsSitNFe"))
      RefuseProtocolUnlessProcessed(places, answer, "protNFe", cStat);
    if (kAnswerWithProtocol.Holds(cStat)) ReadProtocol(places, answer);
    retCancNFe.cStat = 0;
    if (kCancellationHomologated.Holds(cStat)) ReadCancellation(places, answer);
    ReadEvents(places, answer);
    return true;
  });
}

void TRetConsSitNFe::ReadProtocol(const AnswerPlaces& places, AnswerPlaces::Element answer) {
  const AnswerPlaces::Element protocol = places.Child(answer, "protNFe");
  if (protocol == AnswerPlaces::kNone) return;
  TProtocolFields read;
  ReadWholeProtocol(places, protocol, read);
  // The answer is one note's: another protocol in it counts only when it says the same.
  for (std::size_t i = 2;; ++i) {
    const AnswerPlaces::Element other = places.Child(answer, "protNFe", i);
    if (other == AnswerPlaces::kNone) break;
    TProtocolFields more;
    ReadWholeProtocol(places, other, more);
    if (more.chNFe != read.chNFe)
      throw EUnreadableAnswer("protocolos de duas notas (" + read.chNFe + " e " + more.chNFe + ") numa resposta de uma");
    if (!SameProtocol(read, more))
      throw EUnreadableAnswer("dois protocolos diferentes da nota " + read.chNFe + " (" + std::to_string(read.cStat) +
                              " e " + std::to_string(more.cStat) + ")");
  }
  XMLprotNFe = places.Whole(protocol);
  protNFe.TakeInfProt(read);
}

void TRetConsSitNFe::ReadCancellation(const AnswerPlaces& places, AnswerPlaces::Element answer) {
  const AnswerPlaces::Element info = places.Child(places.Child(answer, "retCancNFe"), "infCanc");
  if (info == AnswerPlaces::kNone) return;
  ReadAnswerStatus(places, info, retCancNFe);
  retCancNFe.chNFE = places.Text(info, "chNFe");
  retCancNFe.dhRecbto = places.DateTime(info, "dhRecbto");
  retCancNFe.nProt = places.Text(info, "nProt");
}

void TRetConsSitNFe::ReadEvents(const AnswerPlaces& places, AnswerPlaces::Element answer) {
  procEventoNFe = std::make_unique<TRetEventoNFeCollection>();
  for (std::size_t i = 1;; ++i) {
    const AnswerPlaces::Element element = places.Child(answer, "procEventoNFe", i);
    if (element == AnswerPlaces::kNone) break;
    TRetEventoNFe& event = procEventoNFe->New()->RetEventoNFe;
    event.XML = places.Whole(element);
    event.Arquivo = event.XML;
    event.ReadFrom(places, element, true);
  }
}

}  // namespace velnor
