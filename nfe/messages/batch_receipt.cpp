// The readers of the batch answer and of the receipt query's answer, and the
// receipt query itself.

#include "nfe/messages/batch_receipt.h"

#include <utility>

#include "nfe/messages/message_io.h"
#include "nfe/messages/protocol_reading.h"
#include "nfe/model/answer_codes.h"
#include "nfe/model/writer_restart.h"
#include "platform/text/text_utils.h"

namespace velnor {
// The text is parsed before the other overload is entered, so a failure of ReadXmlText is outside
// the reach of ReadWithoutRaising.
bool TretEnvNFe::LerXml() { return LerXml(ReadXmlText(Arquivo)); }

// The order matters: the status is read before the receipt, because cStat decides whether a
// receipt must be there, must not be there, or whether the whole answer is refused.
bool TretEnvNFe::LerXml(const xml::IndexedXml& read) {
  return ReadWithoutRaising([this, &read] {
    const AnswerPlaces places(read);
    const AnswerPlaces::Element answer = places.Root("retEnviNFe");
    if (answer == AnswerPlaces::kNone) return false;
    versao = places.Attribute(answer, "versao");
    RequireEachOnce(places, answer);
    ReadAnswerStatus(places, answer, *this);
    // Only a batch received is given a receipt.
    if (cStat != kBatchReceived && places.Child(answer, "infRec") != AnswerPlaces::kNone)
      throw EUnreadableAnswer("lote com situação " + std::to_string(cStat) + " traz um recibo (infRec)");
    // The batch's answer read so gives its receipt: a processed batch's
    // protocols are not read here, and none is taken for the note's.
    if (cStat == kBatchProcessed)
      throw EUnreadableAnswer("lote processado (104) na resposta que devia trazer o recibo do lote");
    // Status 104 has already raised above, so no status that reaches this call is one that allows
    // a protocol.
    RefuseProtocolUnlessProcessed(places, answer, "protNFe", cStat);
    // For every status but batch received this is kNone, since an infRec under another status was
    // refused above.
    const AnswerPlaces::Element receipt = places.Child(answer, "infRec");
    // A batch received is polled by its receipt: the answer must give it.
    infRec.nRec = cStat == kBatchReceived ? places.FifteenDigits(receipt, "nRec", "número do recibo")
                                          : places.Text(receipt, "nRec");
    // The time of receipt is taken from the root, not from infRec, although it is stored with the
    // receipt.
    infRec.dhRecbto = places.DateTime(answer, "dhRecbto");
    infRec.tMed = places.Int(receipt, "tMed");
    return true;
  });
}

TConsReciDFe::TConsReciDFe(std::string_view AVersao, std::string_view ANameSpace,
                           std::string_view AtagGrupoMsg)
    : FVersao(AVersao), FNameSpace(ANameSpace), FtagGrupoMsg(AtagGrupoMsg) {}

// The writer is restarted first, so the object can generate again after its fields change. The
// closing tag is built from the same FtagGrupoMsg as the root, and the two must stay alike.
bool TConsReciDFe::GerarXML() {
  RestartWriter(Gerador);
  Gerador.wGrupo(RootTag("consReci" + FtagGrupoMsg, FNameSpace, FVersao));
  Gerador.wCampo(tcStr, "BP03", "tpAmb", 1, 1, 1, TpcnTipoAmbienteToStr(tpAmb),
                 "Identificação do Ambiente");
  Gerador.wCampo(tcEsp, "BP04", "nRec", 15, 15, 1, nRec, "Numero do recibo");
  Gerador.wGrupo("/consReci" + FtagGrupoMsg);
  return Gerador.ListaDeAlertas.empty();
}

// A receipt number without digits leaves just "-ped-rec.xml".
std::string TConsReciDFe::ObterNomeArquivo() const { return KeepDigitsOnly(nRec) + "-ped-rec.xml"; }

TRetConsReciDFe::TRetConsReciDFe(std::string_view AtagGrupoMsg) : FtagGrupoMsg(AtagGrupoMsg) {}

bool TRetConsReciDFe::LerXML() { return LerXML(ReadXmlText(Arquivo)); }

// Nothing here empties ProtDFe, so a second read into the same object adds its protocols to those
// of the first.
bool TRetConsReciDFe::LerXML(const xml::IndexedXml& read) {
  return ReadWithoutRaising([this, &read] {
    const AnswerPlaces places(read);
    const AnswerPlaces::Element answer = places.Root("retConsReci" + FtagGrupoMsg);
    if (answer == AnswerPlaces::kNone) return false;
    versao = places.Attribute(answer, "versao");
    // The protocols are named as the child that may repeat, as a batch carries one per note.
    RequireEachOnce(places, answer, {"prot" + FtagGrupoMsg});
    ReadAnswerStatus(places, answer, *this);
    nRec = places.Text(answer, "nRec");
    cMsg = places.Int(answer, "cMsg");
    xMsg = places.Text(answer, "xMsg");
    const std::string protocol = "prot" + FtagGrupoMsg;
    RefuseProtocolUnlessProcessed(places, answer, protocol, cStat);
    // A batch that is still waiting or was refused is a good read too: true, with no protocols
    // added.
    if (cStat != kBatchProcessed) return true;

    // Places count from 1, and the first missing one ends the list.
    for (std::size_t i = 1;; ++i) {
      const AnswerPlaces::Element element = places.Child(answer, protocol, i);
      if (element == AnswerPlaces::kNone) break;
      TProtDFeCollectionItem& item = *ProtDFe.New();
      // The text is stored before the fields are read, so an entry marked Unreadable still has it.
      item.XMLprotDFe = places.Whole(element);
      ReadProtocol(places, element, item);
    }
    return true;
  });
}

namespace {

// `visit(entry's field, the same field of fields)` for each infProt field.
template <typename Entry, typename Fields, typename Visit>
void PairInfProtFields(Entry& entry, Fields& fields, Visit visit) {
  // This one list of pairs serves both directions of copying. A field added here is carried both
  // from entry to note and from protocol to entry; one left out is silently lost in both.
  visit(entry.tpAmb, fields.tpAmb);
  visit(entry.verAplic, fields.verAplic);
  visit(entry.chDFe, fields.chNFe);
  visit(entry.dhRecbto, fields.dhRecbto);
  visit(entry.nProt, fields.nProt);
  visit(entry.digVal, fields.digVal);
  visit(entry.cStat, fields.cStat);
  visit(entry.xMotivo, fields.xMotivo);
  visit(entry.cMSg, fields.cMsg);
  visit(entry.xMsg, fields.xMsg);
}

}  // namespace

TProtocolFields InfProtFieldsOf(const TProtDFeCollectionItem& entry) {
  TProtocolFields fields;
  PairInfProtFields(entry, fields, [](const auto& from, auto& to) { to = from; });
  return fields;
}

// A protocol that cannot be read is marked in its own entry instead of raising, so the other notes
// of the batch still get theirs.
void TRetConsReciDFe::ReadProtocol(const AnswerPlaces& places, AnswerPlaces::Element protocol,
                                   TProtDFeCollectionItem& item) {
  // Declared outside the try so that a key read before the failure is still at hand in the
  // handler.
  TProtocolFields fields;
  try {
    ReadWholeProtocol(places, protocol, fields, FtagGrupoMsg);
  } catch (const EUnreadableAnswer& e) {
    item.Unreadable = e.Reason();
    item.chDFe = fields.chNFe;
    return;
  }
  // Id is an attribute and no part of TProtocolFields, so it is read separately. This point is
  // reached only after a whole read, which keeps half-read fields out of the entry.
  item.Id = places.Attribute(places.Child(protocol, "infProt"), "Id");
  // The visitor's parameters are turned round compared with InfProtFieldsOf: here the entry is the
  // target, and the const view of fields guards against copying the wrong way.
  PairInfProtFields(item, std::as_const(fields), [](auto& to, const auto& from) { to = from; });
}

}  // namespace velnor
