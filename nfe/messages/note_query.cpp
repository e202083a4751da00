// The note query's request and the reader of its answer: status, protocol, old
// cancellation and events.

#include "nfe/messages/note_query.h"

#include "fiscal/text/text_utils.h"
#include "nfe/messages/message_io.h"
#include "nfe/model/answer_codes.h"
#include "nfe/model/writer_restart.h"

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
  return ReadWithoutRaising([this, roots] {
    const AnswerPlaces places(Leitor.Arquivo);
    AnswerPlaces::Element answer = AnswerPlaces::kNone;
    for (const std::string_view root : roots)
      if ((answer = places.Root(root)) != AnswerPlaces::kNone) break;
    if (answer == AnswerPlaces::kNone) return false;
    versao = places.Attribute(answer, "versao");
    ReadAnswerStatus(places, answer, *this);
    nRec = places.Text(answer, "nRec");
    dhRecbto = places.DateTime(answer, "dhRecbto");
    chNfe = places.Text(answer, "chNFe");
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
  XMLprotNFe = places.Whole(protocol);
  const AnswerPlaces::Element info = places.Child(protocol, "infProt");
  if (info == AnswerPlaces::kNone) return;
  protNFe.tpAmb = places.Ambiente(info);
  protNFe.verAplic = places.Text(info, "verAplic");
  protNFe.chNFe = places.Text(info, "chNFe");
  protNFe.dhRecbto = places.DateTime(info, "dhRecbto");
  protNFe.nProt = places.Text(info, "nProt");
  protNFe.digVal = places.Text(info, "digVal");
  protNFe.cStat = places.Int(info, "cStat");
  protNFe.xMotivo = places.Text(info, "xMotivo");
  protNFe.cMsg = places.Int(info, "cMsg");
  protNFe.xMsg = places.Text(info, "xMsg");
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
    event.Leitor.Arquivo = event.XML;
    event.ReadFrom(places, element);
  }
}

}  // namespace velnor
