/*
 * Reads event documents into one object: a stored event with its signature, the authority's
 * answer, or both together. LerXml and ReadFrom look for an event and then for an answer, while
 * LerResposta takes a batch answer only. Each path clears the fields and sets whole_ before it
 * reads, and that flag steers the steps below it: when set, repeated fields, unreadable statuses
 * and misplaced protocol numbers raise EUnreadableAnswer; when not set, such a registration is
 * taken as it stands or the reading fails. A batch and a lone registration both end up as entries
 * of retEvento.
 */
#include "nfe/messages/ret_env_evento.h"

#include "nfe/model/answer_codes.h"
#include "nfe/model/nfe_event_codes.h"
#include "nfe/model/signature.h"
#include "platform/base/errors.h"
#include "platform/numbers/number_format.h"
#include "platform/xml/xml_declaration.h"

namespace velnor {
namespace {

// Version numbers in their shortest form with a point: 1.00 gives "1".
std::string ShortestNumberText(double value) {
  TFormatSettings settings = FormatSettings();
  // Set explicitly so that the text does not depend on the program's own decimal separator: 1.10
  // gives "1.1", not "1,1".
  settings.DecimalSeparator = '.';
  return FloatToStrGeneral(value, 15, settings);
}

// Code conversions fall back to their table's first value; the ok flag is not used.
template <typename Convert>
auto Code(const AnswerPlaces& places, AnswerPlaces::Element parent, std::string_view tag, Convert convert) {
  bool ok = false;
  return convert(ok, places.Text(parent, tag));
}

Currency Amount(const AnswerPlaces& places, AnswerPlaces::Element parent, std::string_view tag) {
  return Currency::FromDouble(places.Field(tcDe2, parent, tag).AsDouble());
}

// The element itself when it is the NF-e `name`, else its first such child.
AnswerPlaces::Element ItselfOrChild(const AnswerPlaces& places, AnswerPlaces::Element element,
                                    std::string_view name) {
  // Lets the same reading serve a bare element and a wrapper: given an evento it returns that
  // element, given a procEventoNFe the evento inside it.
  return places.Is(element, name) ? element : places.Child(element, name);
}

// The status of `element`. An answer's is read whole or not at all
// (EUnreadableAnswer); a stored event's that cannot be read fails the reading,
// as any field that does not convert.
std::int32_t StatusOf(const AnswerPlaces& places, AnswerPlaces::Element element, bool whole) {
  if (whole) return places.Status(element);
  try {
    return places.Status(element);
  } catch (const EUnreadableAnswer& e) {
    // Only the type changes, the reason is kept. EUnreadableAnswer passes through
    // ReadWithoutRaising, which is why LerXml has a catch of its own for it; a conversion error
    // counts as an ordinary failed field.
    throw EConvertError(e.Reason());
  }
}

}  // namespace

// Arquivo is left alone because it is the input of the reading about to start. whole_ is not reset
// here either, so each entry point has to set it itself.
void TRetEventoNFe::ClearReading() {
  idLote = 0;
  versao.clear();
  tpAmb = {};
  verAplic.clear();
  cStat = 0;
  cOrgao = 0;
  xMotivo.clear();
  retEvento.Clear();
  InfEvento = TInfEvento{};
  signature.Clear();
}

bool TRetEventoNFe::LerXml() {
  // ReadFrom clears too, but only after the text has been read; without this call a text that
  // fails to load would leave the earlier reading's fields in place.
  ClearReading();
  whole_ = false;
  try {
    return ReadWithoutRaising([this] {
      const xml::IndexedXml read = ReadXmlText(Arquivo);
      const AnswerPlaces places(read);
      return ReadFrom(places, places.Places().Root(), false);
    });
  } catch (const EUnreadableAnswer&) {
    // A stored text is no answer of the authority's: what it cannot give is a
    // reading that failed.
    return false;
  }
}

bool TRetEventoNFe::LerResposta() { return LerResposta(ReadXmlText(Arquivo)); }

bool TRetEventoNFe::LerResposta(const xml::IndexedXml& read) {
  ClearReading();
  whole_ = true;
  return ReadWithoutRaising([this, &read] {
    const AnswerPlaces places(read);
    const AnswerPlaces::Element answer = places.Root("retEnvEvento");
    // The root test keeps a lone retEvento out: ReadAnswer by itself would accept one through its
    // second branch.
    return answer != AnswerPlaces::kNone && ReadAnswer(places, answer);
  });
}

bool TRetEventoNFe::ReadFrom(const AnswerPlaces& places, AnswerPlaces::Element element, bool answer) {
  ClearReading();
  // Must be set before the two reads below, since ReadAnswer, ReadStatus and ReadAnswerEntry all
  // consult it.
  whole_ = answer;
  bool result = ReadEvent(places, ItselfOrChild(places, element, "evento"));
  // Tried even when an event was found, as a procEventoNFe holds both. A missing answer does not
  // undo the event's success.
  if (ReadAnswer(places, element)) result = true;
  return result;
}

bool TRetEventoNFe::ReadEvent(const AnswerPlaces& places, AnswerPlaces::Element event) {
  if (event == AnswerPlaces::kNone) return false;
  // An evento without infEvento still counts as found; InfEvento then keeps its cleared values.
  if (const AnswerPlaces::Element info = places.Child(event, "infEvento"); info != AnswerPlaces::kNone) {
    InfEvento.id = places.Attribute(info, "Id");
    InfEvento.SetcOrgao(places.Int(info, "cOrgao"));
    InfEvento.tpAmb = Code(places, info, "tpAmb", StrToTpcnTipoAmbiente);
    // The author's document; a CNPJ or CPF of the details (recipient,
    // downloaders) lies deeper.
    InfEvento.CNPJ = places.CNPJCPF(info);
    InfEvento.chNFe = places.Text(info, "chNFe");
    InfEvento.dhEvento = places.DateTime(info, "dhEvento");
    InfEvento.tpEvento = Code(places, info, "tpEvento", StrToTpcnTpEvento);
    InfEvento.nSeqEvento = places.Int(info, "nSeqEvento");
    InfEvento.versaoEvento = ShortestNumberText(places.Field(tcDe2, info, "verEvento").AsDouble());
    if (const AnswerPlaces::Element details = places.Child(info, "detEvento"); details != AnswerPlaces::kNone)
      ReadEventDetails(places, details);
  }
  // The signature is a child of evento beside infEvento, and in the XML-DSig namespace, so Child,
  // which looks in the NF-e namespace, would miss it.
  if (const AnswerPlaces::Element signed_ = places.ChildIn(event, kXmlDsigNamespace, "Signature");
      signed_ != AnswerPlaces::kNone)
    ReadSignature(places, signed_);
  return true;
}

// One record serves the details of different kinds of event, so many tags are absent in any given
// one. For tpAutor, tpNF and tpAutorizacao an absent tag gives the first value of the table, so
// their value alone does not show that the tag was there.
void TRetEventoNFe::ReadEventDetails(const AnswerPlaces& places, AnswerPlaces::Element details) {
  TDetEvento& det = InfEvento.detEvento;
  det.descEvento = places.Text(details, "descEvento");
  det.xCorrecao = places.Text(details, "xCorrecao");
  det.SetxCondUso(places.Text(details, "xCondUso"));
  det.nProt = places.Text(details, "nProt");
  det.xJust = places.Text(details, "xJust");
  det.chNFeRef = places.Text(details, "chNFeRef");
  det.cOrgaoAutor = places.Int(details, "cOrgaoAutor");
  det.tpAutor = Code(places, details, "tpAutor", StrToTpcnTipoAutor);
  det.verAplic = places.Text(details, "verAplic");
  det.dhEmi = places.DateTime(details, "dhEmi");
  det.tpNF = Code(places, details, "tpNF", StrToTpcnTipoNFe);
  det.IE = places.Text(details, "IE");
  det.dhEntrega = places.DateTime(details, "dhEntrega");
  det.nDoc = places.Text(details, "nDoc");
  det.xNome = places.Text(details, "xNome");
  det.latGPS = places.Field(tcDe6, details, "latGPS").AsDouble();
  det.longGPS = places.Field(tcDe6, details, "longGPS").AsDouble();
  det.hashComprovante = places.Text(details, "hashComprovante");
  det.dhHashComprovante = places.DateTime(details, "dhHashComprovante");
  det.nProtEvento = places.Text(details, "nProtEvento");
  det.tpAutorizacao = Code(places, details, "tpAutorizacao", StrToTAutorizacao);
  const AnswerPlaces::Element recipient = places.Child(details, "dest");
  // Inside dest for an NF-e EPEC, after it for an NFC-e one.
  const AnswerPlaces::Element amounts =
      places.Child(details, "vNF") != AnswerPlaces::kNone ? details : recipient;
  // The place of vNF decides for all three amounts: when it stands directly in detEvento, vICMS
  // and vST are read there too, even if dest exists.
  det.vNF = Amount(places, amounts, "vNF");
  det.vICMS = Amount(places, amounts, "vICMS");
  det.vST = Amount(places, amounts, "vST");
  if (recipient != AnswerPlaces::kNone) {
    det.dest.UF = places.Text(recipient, "UF");
    det.dest.CNPJCPF = places.CNPJCPF(recipient);
    det.dest.idEstrangeiro = places.Text(recipient, "idEstrangeiro");
    det.dest.IE = places.Text(recipient, "IE");
  }
  det.autXML.Clear();
  // Ends at the first position that gives nothing: with two autXML children, k = 3 stops the loop.
  for (std::size_t k = 1;; ++k) {
    const AnswerPlaces::Element downloader = places.Child(details, "autXML", k);
    if (downloader == AnswerPlaces::kNone) break;
    det.autXML.New()->CNPJCPF = places.CNPJCPF(downloader);
  }
}

void TRetEventoNFe::ReadSignature(const AnswerPlaces& places, AnswerPlaces::Element signed_) {
  const std::string_view ds = kXmlDsigNamespace;
  // Follows the fixed nesting of an XML signature, each step in its namespace. The values are
  // copied as text; no verification takes place here.
  const AnswerPlaces::Element reference = places.ChildIn(places.ChildIn(signed_, ds, "SignedInfo"), ds, "Reference");
  signature.URI = places.Attribute(reference, "URI");
  signature.DigestValue = places.TextIn(reference, ds, "DigestValue");
  signature.SignatureValue = places.TextIn(signed_, ds, "SignatureValue");
  signature.X509Certificate =
      places.TextIn(places.ChildIn(places.ChildIn(signed_, ds, "KeyInfo"), ds, "X509Data"), ds, "X509Certificate");
}

bool TRetEventoNFe::ReadAnswer(const AnswerPlaces& places, AnswerPlaces::Element element) {
  retEvento.Clear();
  if (places.Is(element, "retEnvEvento")) {
    if (whole_) RequireEachOnce(places, element, {"retEvento"});
    versao = places.Attribute(element, "versao");
    idLote = places.Field(tcInt64, element, "idLote").AsInt64();
    // Has to come before the loop, which compares the batch's cStat with the status of each entry.
    ReadStatus(places, element);
    for (std::size_t k = 1;; ++k) {
      const AnswerPlaces::Element answer = places.Child(element, "retEvento", k);
      if (answer == AnswerPlaces::kNone) break;
      // One entry per infEvento found.
      const AnswerPlaces::Element info = places.Child(answer, "infEvento");
      // List positions can therefore differ from those of retEvento: if the second of three has no
      // infEvento, the third becomes the second item.
      if (info == AnswerPlaces::kNone) continue;
      TRetInfEvento& entry = retEvento.New()->RetInfEvento;
      // Filled first because the test below needs the entry's status. In a whole reading, batch
      // status 128 with an entry of 135 passes, while 215 with 135 raises.
      ReadAnswerEntry(places, info, entry);
      // A batch that holds a registration says it processed the batch.
      if (whole_ && cStat != 0 && cStat != kEventBatchProcessed && kRegisteredEvent.Holds(entry.cStat))
        throw EUnreadableAnswer("lote de eventos com situação " + std::to_string(cStat) +
                                " traz o registro de um evento (" + std::to_string(entry.cStat) + ")");
    }
    // True even without entries; the batch's own status is then the whole result.
    return true;
  }
  // One registration, alone or beside its event: its status is the answer's.
  const AnswerPlaces::Element answer = ItselfOrChild(places, element, "retEvento");
  if (answer == AnswerPlaces::kNone) return false;
  versao = places.Attribute(answer, "versao");
  const AnswerPlaces::Element info = places.Child(answer, "infEvento");
  // The same infEvento is read twice, as the header and as the single entry, so callers find a
  // lone registration in the same shape as a batch of one. idLote stays 0 here.
  ReadStatus(places, info);
  if (info != AnswerPlaces::kNone) ReadAnswerEntry(places, info, retEvento.New()->RetInfEvento);
  return true;
}

void TRetEventoNFe::ReadStatus(const AnswerPlaces& places, AnswerPlaces::Element element) {
  tpAmb = Code(places, element, "tpAmb", StrToTpcnTipoAmbiente);
  verAplic = places.Text(element, "verAplic");
  cOrgao = places.Int(element, "cOrgao");
  cStat = StatusOf(places, element, whole_);
  xMotivo = places.Text(element, "xMotivo");
}

void TRetEventoNFe::ReadAnswerEntry(const AnswerPlaces& places, AnswerPlaces::Element info, TRetInfEvento& answer) {
  answer.XML = ConvertXmlToUtf8(places.Whole(info));
  answer.Id = places.Attribute(info, "Id");
  answer.tpAmb = Code(places, info, "tpAmb", StrToTpcnTipoAmbiente);
  answer.verAplic = places.Text(info, "verAplic");
  answer.cOrgao = places.Int(info, "cOrgao");
  answer.cStat = StatusOf(places, info, whole_);
  answer.xMotivo = places.Text(info, "xMotivo");
  // The key and the status are read ahead of the checks below because their messages name both.
  answer.chNFe = places.Text(info, "chNFe");
  answer.tpEvento = Code(places, info, "tpEvento", StrToTpcnTpEvento);
  answer.xEvento = places.Text(info, "xEvento");
  answer.nSeqEvento = places.Int(info, "nSeqEvento");
  answer.CNPJDest = places.Text(info, "CNPJDest");
  // One field holds either document; the CPF is used only when no CNPJ is given.
  if (answer.CNPJDest.empty()) answer.CNPJDest = places.Text(info, "CPFDest");
  answer.emailDest = places.Text(info, "emailDest");
  answer.cOrgaoAutor = places.Int(info, "cOrgaoAutor");
  if (whole_) {
    try {
      // A registration says what became of its event.
      if (answer.cStat == 0) throw EUnreadableAnswer("sem código de situação (cStat)");
      // Only chNFePend may repeat; it is collected as a list at the end.
      RequireEachOnce(places, info, {"chNFePend"});
      // Takes nProt straight from the element, since answer.nProt is not filled until further
      // down.
      RequireIdOfProtocol(places, info, places.Text(info, "nProt"));
    } catch (const EUnreadableAnswer& e) {
      // Adds which registration failed to the bare reason; a missing status reads "registro 0 do
      // evento da nota", the key, then "sem código de situação (cStat)".
      throw EUnreadableAnswer("registro " + std::to_string(answer.cStat) + " do evento da nota " + answer.chNFe +
                              ": " + e.Reason());
    }
  }
  if (whole_ && kRegisteredEvent.Holds(answer.cStat)) {
    // A registration is its protocol: its number and its time, or none; and
    // it names one event.
    try {
      // Asking for position 2 is enough to find a repeat; a field that is single or absent gives
      // kNone and passes.
      for (const std::string_view name : {"chNFe", "tpEvento", "nSeqEvento"})
        if (places.Child(info, name, 2) != AnswerPlaces::kNone)
          throw EUnreadableAnswer("campo " + std::string(name) + " mais de uma vez");
      answer.nProt = places.FifteenDigits(info, "nProt", "número de protocolo");
      answer.dhRegEvento = places.RequiredDateTime(info, "dhRegEvento");
    } catch (const EUnreadableAnswer& e) {
      throw EUnreadableAnswer("registro " + std::to_string(answer.cStat) + " do evento da nota " + answer.chNFe +
                              ": " + e.Reason());
    }
  } else {
    // Reached by stored documents of whatever status and by whole answers whose event was not
    // registered. A status of 573 with a number raises in a whole answer but is kept as read from
    // a stored one.
    answer.nProt = places.Text(info, "nProt");
    answer.dhRegEvento = places.DateTime(info, "dhRegEvento");
    // Only a registration is given a number.
    if (whole_ && !answer.nProt.empty())
      throw EUnreadableAnswer("evento da nota " + answer.chNFe + " não registrado (" + std::to_string(answer.cStat) +
                              ") com número de protocolo (nProt)");
  }
  answer.chNFePend.Clear();
  for (std::size_t k = 1;; ++k) {
    const AnswerPlaces::Element pending = places.Child(info, "chNFePend", k);
    if (pending == AnswerPlaces::kNone) break;
    // TextOf reads the element itself, where Text would look for a child of it.
    answer.chNFePend.New()->ChavePend = places.TextOf(pending);
  }
}

}  // namespace velnor
