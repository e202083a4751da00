// The note query's request and the reader of its answer: status, protocol, old
// cancellation and events.

#include "nfe/messages/note_query.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "nfe/messages/answer_agreement.h"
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
  // The alerts are looked at only here, after every group and field call, so a false result does
  // not mean that the writing stopped midway.
  return Gerador.ListaDeAlertas.empty();
}

std::string TConsSitNFe::ObterNomeArquivo() const { return KeepDigitsOnly(chNFe) + "-ped-sit.xml"; }

bool TRetConsSitNFe::LerXml(std::initializer_list<std::string_view> roots) {
  // The text is parsed before the other overload enters ReadWithoutRaising, so what ReadXmlText
  // raises is not turned into false there.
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
    // The two names are the ones read in repetition: ReadProtocol compares further protNFe
    // elements with the first, and ReadEvents takes every procEventoNFe.
    RequireEachOnce(places, answer, {"protNFe", "procEventoNFe"});
    // This has to come before the tests of cStat below, which decide whether a protocol or an old
    // cancellation is read at all.
    ReadAnswerStatus(places, answer, *this);
    nRec = places.Text(answer, "nRec");
    dhRecbto = places.DateTime(answer, "dhRecbto");
    chNfe = places.Text(answer, "chNFe");
    // A batch's answer (the synchronous send's) holds the note's protocol when
    // it says the batch processed.
    if (!places.Is(answer, "retConsSitNFe"))
      RefuseProtocolUnlessProcessed(places, answer, "protNFe", cStat);
    // Recorded whatever the status, so that RequireAnswerOfNoteQuery can object even to a protocol
    // that was left unread.
    protNFePresente = places.Child(answer, "protNFe") != AnswerPlaces::kNone;
    if (kAnswerWithProtocol.Holds(cStat)) ReadProtocol(places, answer);
    // Zero means "no old cancellation" to RequireAnswerOfNoteQuery. The other fields of retCancNFe
    // are not cleared here, so they count only while cStat is above zero.
    retCancNFe.cStat = 0;
    if (kCancellationHomologated.Holds(cStat)) ReadCancellation(places, answer);
    ReadEvents(places, answer);
    return true;
  });
}

void TRetConsSitNFe::ReadProtocol(const AnswerPlaces& places, AnswerPlaces::Element answer) {
  const AnswerPlaces::Element protocol = places.Child(answer, "protNFe");
  if (protocol == AnswerPlaces::kNone) return;
  // Read into a local first: when anything below raises, protNFe and XMLprotNFe still hold what
  // they held before.
  TProtocolFields read;
  ReadWholeProtocol(places, protocol, read);
  // The answer is one note's: another protocol in it counts only when it says the same.
  for (std::size_t i = 2;; ++i) {
    const AnswerPlaces::Element other = places.Child(answer, "protNFe", i);
    if (other == AnswerPlaces::kNone) break;
    TProtocolFields more;
    ReadWholeProtocol(places, other, more);
    // SameProtocol compares the key too; testing it first gives protocols of two notes a message
    // of their own.
    if (more.chNFe != read.chNFe)
      throw EUnreadableAnswer("protocolos de duas notas (" + read.chNFe + " e " + more.chNFe + ") numa resposta de uma");
    // Key, status, number and digest must match. Protocols that differ only in xMotivo or dhRecbto
    // pass, and the first one is kept.
    if (!SameProtocol(read, more))
      throw EUnreadableAnswer("dois protocolos diferentes da nota " + read.chNFe + " (" + std::to_string(read.cStat) +
                              " e " + std::to_string(more.cStat) + ")");
  }
  XMLprotNFe = places.Whole(protocol);
  protNFe.TakeInfProt(read);
}

void TRetConsSitNFe::ReadCancellation(const AnswerPlaces& places, AnswerPlaces::Element answer) {
  const AnswerPlaces::Element info = places.Child(places.Child(answer, "retCancNFe"), "infCanc");
  // Leaves retCancNFe.cStat at the zero LerXml has just set, so the answer counts as having no old
  // cancellation.
  if (info == AnswerPlaces::kNone) return;
  ReadAnswerStatus(places, info, retCancNFe);
  retCancNFe.chNFE = places.Text(info, "chNFe");
  retCancNFe.dhRecbto = places.DateTime(info, "dhRecbto");
  retCancNFe.nProt = places.Text(info, "nProt");
}

void TRetConsSitNFe::ReadEvents(const AnswerPlaces& places, AnswerPlaces::Element answer) {
  // An answer without events leaves an empty collection, not null. The earlier collection is
  // destroyed here, so no pointer to it may be kept across readings.
  procEventoNFe = std::make_unique<TRetEventoNFeCollection>();
  for (std::size_t i = 1;; ++i) {
    const AnswerPlaces::Element element = places.Child(answer, "procEventoNFe", i);
    if (element == AnswerPlaces::kNone) break;
    // The entry joins the collection before it is read, so an event whose reading raises stays
    // there half filled.
    TRetEventoNFe& event = procEventoNFe->New()->RetEventoNFe;
    event.XML = places.Whole(element);
    event.Arquivo = event.XML;
    event.ReadFrom(places, element, true);
  }
}

namespace {

// A cancellation registered out of time: the query says 151 or 155 of it.
constexpr AnswerCodes kCancelledOutOfTimeRegistered{kCancelledOutOfTime, kCancellationEventOutOfTime};

// Whether an event registered for the note cancels it.
bool CancelsTheNote(const TRetInfEvento& registration) {
  // The type alone is not enough: a cancellation event whose registration carries a refusal leaves
  // the note uncancelled.
  return (registration.tpEvento == teCancelamento || registration.tpEvento == teCancSubst) &&
         kRegisteredEvent.Holds(registration.cStat);
}

[[noreturn]] void Disagrees(const std::string& what) { throw EUnreadableAnswer("a consulta da nota " + what); }

}  // namespace

void RequireAnswerOfNoteQuery(const TRetConsSitNFe& answer, std::string_view key, TpcnTipoAmbiente environment,
                              int cUF) {
  const int status = answer.cStat;
  RequireAskedEnvironment("tpAmb", status, environment, answer.tpAmb);
  RequireAskedState(cUF, answer.cUF);
  if (!answer.chNfe.empty()) RequireAsked("chNFe", key, answer.chNfe);
  // ReadProtocol sets XMLprotNFe only after it has accepted the protocol, so a text here means
  // that protNFe was filled with it.
  const bool protocol = !answer.XMLprotNFe.empty();
  if (protocol) {
    RequireAsked("chNFe do protocolo", key, answer.protNFe.chNFe);
    RequireAskedEnvironment("tpAmb do protocolo", answer.protNFe.cStat, environment, answer.protNFe.tpAmb);
  }
  bool cancelled = false;
  bool cancelledOutOfTime = false;
  std::size_t events = 0;
  std::vector<std::pair<TpcnTpEvento, int>> seen;
  if (answer.procEventoNFe) {
    for (const TRetEventoNFeCollectionItem* item : *answer.procEventoNFe) {
      ++events;
      const TRetEventoNFe& event = item->RetEventoNFe;
      RequireAsked("chNFe do evento", key, event.InfEvento.chNFe);
      // The event's own part has no status, hence the 0; its registration is checked below with
      // its cStat.
      RequireAskedEnvironment("tpAmb do evento", 0, environment, event.InfEvento.tpAmb);
      // Exactly one registration is required, which also makes Items(0) below valid.
      if (event.retEvento.Count() != 1) Disagrees("traz um evento sem o seu registro (retEvento)");
      const TRetInfEvento& registration = event.retEvento.Items(0)->RetInfEvento;
      RequireAsked("chNFe do registro do evento", key, registration.chNFe);
      RequireAskedEnvironment("tpAmb do registro do evento", registration.cStat, environment, registration.tpAmb);
      if (registration.tpEvento != event.InfEvento.tpEvento || registration.nSeqEvento != event.InfEvento.nSeqEvento)
        Disagrees("traz o registro de outro evento ao lado do evento");
      const std::pair<TpcnTpEvento, int> which{registration.tpEvento, registration.nSeqEvento};
      // Type and sequence number together identify an event: one type numbered 1 and 2 makes two
      // events, but numbered 1 twice is a contradiction.
      if (std::find(seen.begin(), seen.end(), which) != seen.end()) Disagrees("traz o mesmo evento mais de uma vez");
      seen.push_back(which);
      if (CancelsTheNote(registration)) {
        cancelled = true;
        // Once set it stays set, so one registration out of time is enough, whatever the order of
        // the events.
        cancelledOutOfTime = cancelledOutOfTime || kCancelledOutOfTimeRegistered.Holds(registration.cStat);
      }
    }
  }
  if (answer.retCancNFe.cStat > 0) {
    RequireAsked("chNFe do cancelamento", key, answer.retCancNFe.chNFE);
    // The old layouts' cancellation feeds the same two flags as the events, so either source can
    // support a cancelled status below.
    cancelled = cancelled || kCancellationHomologated.Holds(answer.retCancNFe.cStat);
    cancelledOutOfTime = cancelledOutOfTime || kCancelledOutOfTimeRegistered.Holds(answer.retCancNFe.cStat);
  }

  const std::string said = "diz " + std::to_string(status);
  // Zero stands for no protocol and matches no status: an answer of 100 without one compares 0
  // with 100 and fails with "diz 100 sem o protocolo".
  const int protocolStatus = protocol ? answer.protNFe.cStat : 0;
  const std::string beside = protocol ? " ao lado do protocolo " + std::to_string(protocolStatus) : " sem o protocolo";
  if (kAuthorisedUse.Holds(status) || kDeniedUse.Holds(status)) {
    // The statuses must be equal, not merely of one group: 100 beside a protocol of 150 is
    // refused, though both authorise.
    if (protocolStatus != status) Disagrees(said + beside);
    if (cancelled) Disagrees(said + " ao lado do cancelamento registrado");
  } else if (status == kDeniedOnRecord) {
    if (!kDeniedUse.Holds(protocolStatus)) Disagrees(said + beside);
    if (cancelled) Disagrees(said + " ao lado do cancelamento registrado");
  } else if (kCancellationHomologated.Holds(status)) {
    // Out of time (151, 155) only of a cancellation registered out of time.
    if (!cancelled || (kCancelledOutOfTimeRegistered.Holds(status) && !cancelledOutOfTime))
      Disagrees(said + " sem cancelamento registrado" + (cancelled ? " fora do prazo" : ""));
    // The note cancelled was authorised: its protocol stands.
    if (!kAuthorisedUse.Holds(protocolStatus)) Disagrees(said + beside);
  } else if (answer.protNFePresente || events > 0) {
    // The test uses protNFePresente because LerXml leaves a protNFe unread for statuses outside
    // kAnswerWithProtocol, and XMLprotNFe would not show it. With both a protocol and events, the
    // message names the protocol.
    Disagrees(said + (answer.protNFePresente ? " ao lado de um protocolo" : " ao lado de eventos da nota"));
  }
}

}  // namespace velnor
