// The protocol of a note read whole: its fields checked against the spelling
// of their schema types before any is taken.

#include "nfe/messages/protocol_reading.h"

#include <array>
#include <cstddef>
#include <string>

#include "nfe/dfe/unreadable_answer.h"
#include "nfe/messages/answer_agreement.h"
#include "nfe/model/answer_codes.h"

namespace velnor {
namespace {

// The fields of infProt and whether its schema requires them; "ch" stands for
// the key, named after the message group.
struct ProtocolField {
  std::string_view name;
  bool required;
};
constexpr std::array<ProtocolField, 10> kFields{{{"tpAmb", true},
                                                 {"verAplic", true},
                                                 {"ch", true},
                                                 {"dhRecbto", true},
                                                 {"nProt", false},
                                                 {"digVal", false},
                                                 {"cStat", true},
                                                 {"xMotivo", true},
                                                 {"cMsg", false},
                                                 {"xMsg", false}}};
constexpr std::size_t kKeyField = 2;

class WholeProtocolReading {
 public:
  WholeProtocolReading(const AnswerPlaces& places, AnswerPlaces::Element info, std::string_view group)
      : places_(places), info_(info), key_("ch" + std::string(group)) {}

  // What cannot be read is told with the note's key once that was read.
  void Read(TProtocolFields& fields) {
    try {
      ReadFields(fields);
    } catch (const EUnreadableAnswer& e) {
      throw EUnreadableAnswer((key_read_.empty() ? "protocolo: " : "protocolo da nota " + key_read_ + ": ") +
                              e.Reason());
    }
  }

 private:
  // How infProt writes a field: how many children bear its name, whatever
  // their namespace, and the first of them in the NF-e namespace.
  struct Written {
    std::size_t times = 0;
    AnswerPlaces::Element element = AnswerPlaces::kNone;
  };

  void ReadFields(TProtocolFields& fields) {
    Survey();
    // The key first, so that what follows names the note.
    CheckOnceInItsNamespace(kKeyField);
    const std::string key = Exact(kKeyField);
    if (!Digits(key, 44, 44)) Refuse("chave de acesso inválida " + QuotedValue(key));
    fields.chNFe = key;
    key_read_ = key;
    for (std::size_t k = 0; k < kFields.size(); ++k) CheckOnceInItsNamespace(k);

    const std::string tpAmb = Exact(FieldNumber("tpAmb"));
    if (tpAmb != "1" && tpAmb != "2") Refuse("ambiente (tpAmb) inválido " + QuotedValue(tpAmb));
    bool ok = false;
    fields.tpAmb = StrToTpcnTipoAmbiente(ok, tpAmb);
    fields.verAplic = Text(FieldNumber("verAplic"));
    if (fields.verAplic.empty()) Refuse("versão do aplicativo (verAplic) vazia");
    fields.dhRecbto = DateTime("dhRecbto");
    // An empty protocol number reads as none; whether the status needs one
    // is the filing's check.
    fields.nProt = Exact(FieldNumber("nProt"));
    if (!fields.nProt.empty() && !Digits(fields.nProt, 15, 15))
      Refuse("número de protocolo (nProt) inválido " + QuotedValue(fields.nProt));
    fields.digVal = Text(FieldNumber("digVal"));
    const std::string cStat = Exact(FieldNumber("cStat"));
    if (!Digits(cStat, 3, 3) || cStat == "000") Refuse("código de situação (cStat) inválido " + QuotedValue(cStat));
    fields.cStat = std::stoi(cStat);
    fields.xMotivo = Text(FieldNumber("xMotivo"));
    if (fields.xMotivo.empty()) Refuse("motivo (xMotivo) vazio");
    const std::string cMsg = Exact(FieldNumber("cMsg"));
    if (!cMsg.empty() && !Digits(cMsg, 1, 4)) Refuse("código da mensagem (cMsg) inválido " + QuotedValue(cMsg));
    fields.cMsg = cMsg.empty() ? 0 : std::stoi(cMsg);
    fields.xMsg = Text(FieldNumber("xMsg"));
  }

  // Each field as infProt writes it, in one walk of its children.
  void Survey() {
    const xml::ElementPlaces& places = places_.Places();
    for (const AnswerPlaces::Element child : places.Children(info_)) {
      const std::size_t k = FieldNumber(places.LocalName(child));
      if (k == kFields.size()) continue;
      Written& field = written_[k];
      ++field.times;
      if (field.element == AnswerPlaces::kNone && places_.Is(child, Name(kFields[k]))) field.element = child;
    }
  }

  // infProt's sequence holds each field once; a field twice, or its name in
  // no or another namespace beside or in place of the NF-e one, leaves the
  // protocol's value in doubt.
  void CheckOnceInItsNamespace(std::size_t k) const {
    const std::string_view name = Name(kFields[k]);
    const Written& field = written_[k];
    if (field.times > 1) Refuse("campo " + std::string(name) + " mais de uma vez");
    if (field.times == 1 && field.element == AnswerPlaces::kNone)
      Refuse("campo " + std::string(name) + " fora do namespace da NF-e");
    if (kFields[k].required && field.times == 0) Refuse("sem o campo " + std::string(name));
  }

  std::string_view Name(const ProtocolField& field) const {
    return field.name == "ch" ? std::string_view(key_) : field.name;
  }
  // The number in kFields of the field written `name`; kFields.size() for none.
  std::size_t FieldNumber(std::string_view name) const {
    std::size_t k = 0;
    while (k < kFields.size() && Name(kFields[k]) != name) ++k;
    return k;
  }

  // The field's text, references decoded and blanks trimmed; empty when it is absent.
  std::string Text(std::size_t k) const {
    const AnswerPlaces::Element element = written_[k].element;
    return element == AnswerPlaces::kNone ? std::string() : places_.TextOf(element);
  }

  // The field's text as written, references decoded and no blank trimmed:
  // the codes' schema types preserve their blanks, so a code with blanks
  // around it is no code. Empty when the field is absent.
  std::string Exact(std::size_t k) const {
    const AnswerPlaces::Element element = written_[k].element;
    if (element == AnswerPlaces::kNone) return {};
    places_.TextOf(element);  // raises for an element that holds one
    return places_.Places().ExactText(element);
  }

  TDateTime DateTime(std::string_view name) const { return places_.RequiredDateTime(info_, name); }

  [[noreturn]] static void Refuse(const std::string& what) { throw EUnreadableAnswer(what); }

  const AnswerPlaces& places_;
  const AnswerPlaces::Element info_;
  const std::string key_;
  std::string key_read_;
  std::array<Written, kFields.size()> written_{};
};

}  // namespace

void ReadWholeProtocol(const AnswerPlaces& places, AnswerPlaces::Element protocol, TProtocolFields& fields,
                       std::string_view group) {
  fields.chNFe.clear();
  const AnswerPlaces::Element info = places.Child(protocol, "infProt");
  if (info == AnswerPlaces::kNone) throw EUnreadableAnswer("protocolo (prot" + std::string(group) + ") sem infProt");
  // A protocol holds one infProt: of two, neither is the note's.
  if (places.Places().ChildrenNamed(protocol, "infProt") > 1)
    throw EUnreadableAnswer("protocolo (prot" + std::string(group) + ") com mais de um infProt");
  WholeProtocolReading(places, info, group).Read(fields);
  try {
    RequireEachOnce(places, info);
    RequireIdOfProtocol(places, info, fields.nProt);
  } catch (const EUnreadableAnswer& e) {
    throw EUnreadableAnswer("protocolo da nota " + fields.chNFe + ": " + e.Reason());
  }
}

void RefuseProtocolUnlessProcessed(const AnswerPlaces& places, AnswerPlaces::Element answer,
                                   std::string_view protocol, std::int32_t cStat) {
  if (cStat == 0 || cStat == kBatchProcessed || places.Child(answer, protocol) == AnswerPlaces::kNone) return;
  throw EUnreadableAnswer("lote com situação " + std::to_string(cStat) + " traz o protocolo de uma nota (" +
                          std::string(protocol) + ")");
}

std::string ProcessedProtocolFault(const TProtocolFields& fields, TpcnTipoAmbiente environment) {
  const std::string protocol = "protocolo " + std::to_string(fields.cStat) + " da nota " + fields.chNFe;
  // The refusal that says the environments differ names the receiving one.
  if ((fields.tpAmb != environment) != (fields.cStat == kEnvironmentDiffers))
    return protocol + " de outro ambiente (tpAmb " + TpcnTipoAmbienteToStr(fields.tpAmb) + ")";
  if (!kProcessedNote.Holds(fields.cStat)) {
    if (!fields.nProt.empty()) return protocol + " com número (nProt), que só a autorização ou a denegação tem";
    return {};
  }
  if (fields.digVal.empty()) return protocol + " sem o digest da nota (digVal)";
  if (!Digits(fields.nProt, 15, 15)) return protocol + " sem o número do protocolo (nProt)";
  return {};
}

bool SameProtocol(const TProtocolFields& a, const TProtocolFields& b) {
  return a.chNFe == b.chNFe && a.cStat == b.cStat && a.nProt == b.nProt && a.digVal == b.digVal;
}

}  // namespace velnor
