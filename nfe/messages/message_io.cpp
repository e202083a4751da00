#include "nfe/messages/message_io.h"

#include "nfe/model/proc_nfe.h"
#include "platform/clock.h"
#include "platform/text/string_basics.h"

namespace velnor {

std::string RootTag(std::string_view name, std::string_view namespaceText,
                    std::string_view version) {
  std::string tag(name);
  if (!namespaceText.empty()) tag.append(" ").append(namespaceText);
  tag.append(" versao=\"").append(version).append("\"");
  return tag;
}

std::string ReadText(const TLeitor& leitor, std::string_view tag) {
  return leitor.rCampo(tcStr, tag).AsText();
}

std::int32_t ReadInt(const TLeitor& leitor, std::string_view tag) {
  return static_cast<std::int32_t>(leitor.rCampo(tcInt, tag).AsInt64());
}

TDateTime ReadDateTime(const TLeitor& leitor, std::string_view tag) {
  return leitor.rCampo(tcDatHor, tag).AsDateTime();
}

TDateTime ReadDate(const TLeitor& leitor, std::string_view tag) {
  return leitor.rCampo(tcDat, tag).AsDateTime();
}

TpcnTipoAmbiente ReadAmbiente(const TLeitor& leitor, std::string_view tag) {
  bool ok = false;
  return StrToTpcnTipoAmbiente(ok, ReadText(leitor, tag));
}

AnswerPlaces::Element AnswerPlaces::Root(std::string_view name) const {
  const Element root = places_.Root();
  return Is(root, name) ? root : kNone;
}

AnswerPlaces::Element AnswerPlaces::Child(Element parent, std::string_view name, std::size_t item) const {
  return places_.Child(parent, kNFeNamespace, name, item);
}

AnswerPlaces::Element AnswerPlaces::ChildIn(Element parent, std::string_view uri, std::string_view name,
                                            std::size_t item) const {
  return places_.Child(parent, uri, name, item);
}

bool AnswerPlaces::Is(Element element, std::string_view name) const {
  return places_.Is(element, kNFeNamespace, name);
}

std::string AnswerPlaces::Text(Element parent, std::string_view name) const {
  return TextIn(parent, kNFeNamespace, name);
}

std::string AnswerPlaces::TextIn(Element parent, std::string_view uri, std::string_view name) const {
  const Element element = places_.Child(parent, uri, name);
  return element == kNone ? std::string() : TextOf(element);
}

std::string AnswerPlaces::TextOf(Element element) const {
  if (places_.HoldsElement(element))
    throw EUnreadableAnswer("o elemento " + std::string(places_.LocalName(element)) +
                            " traz elementos onde se espera texto");
  return places_.Text(element);
}

FieldValue AnswerPlaces::Field(TpcnTipoCampo Tipo, Element parent, std::string_view name) const {
  return ConvertedText(Tipo, name, Text(parent, name));
}

std::int32_t AnswerPlaces::Int(Element parent, std::string_view name) const {
  return static_cast<std::int32_t>(Field(tcInt, parent, name).AsInt64());
}

TDateTime AnswerPlaces::DateTime(Element parent, std::string_view name) const {
  return Field(tcDatHor, parent, name).AsDateTime();
}

TDateTime AnswerPlaces::Date(Element parent, std::string_view name) const {
  return Field(tcDat, parent, name).AsDateTime();
}

TpcnTipoAmbiente AnswerPlaces::Ambiente(Element parent, std::string_view name) const {
  bool ok = false;
  return StrToTpcnTipoAmbiente(ok, Text(parent, name));
}

std::string AnswerPlaces::CNPJCPF(Element parent) const {
  std::string result = Text(parent, "CNPJ");
  if (result.empty()) result = Text(parent, "CPF");
  return result;
}

std::string AnswerPlaces::Attribute(Element element, std::string_view name) const {
  if (element == kNone) return {};
  const std::optional<std::string> value = places_.Attribute(element, name);
  return value ? text::Trim(*value) : std::string();
}

std::string AnswerPlaces::Whole(Element element) const {
  return element == kNone ? std::string() : std::string(places_.Whole(element));
}

void ReadAnswerStatus(const AnswerPlaces& places, AnswerPlaces::Element answer, TAnswerStatus& status) {
  status.tpAmb = places.Ambiente(answer);
  status.verAplic = places.Text(answer, "verAplic");
  status.cStat = places.Int(answer, "cStat");
  status.xMotivo = places.Text(answer, "xMotivo");
  status.cUF = places.Int(answer, "cUF");
}

std::string TimeStampedFileName(std::string_view suffix) {
  return FormatDateTime("yyyymmddhhnnss", Now()) + std::string(suffix);
}

}  // namespace velnor
