/*
 * Turns the XML of web-service answers into typed values and refuses answers that are ambiguous or
 * malformed. A text is indexed once, AnswerPlaces finds elements in that index by parent,
 * namespace and name, and the typed reads convert the text found. Plain reads give an empty value
 * for an absent field; the strict ones, such as Status and Required, throw EUnreadableAnswer,
 * which ReadWithoutRaising lets through while other exceptions become false. The free Read
 * functions do the same lenient work for stored documents through TLeitor.
 */
#include "nfe/messages/message_io.h"

#include <algorithm>
#include <exception>

#include "nfe/model/proc_nfe.h"
#include "platform/text/string_basics.h"
#include "platform/time/clock.h"
#include "platform/xml/outside_xml.h"
#include "platform/xml/xml_errors.h"

namespace velnor {
namespace {

// Longest value, in bytes, that a reason quotes whole: 60 bytes appear in full, 61 are cut to the
// first 60 and followed by dots.
constexpr std::size_t kQuotedValue = 60;

}  // namespace

xml::IndexedXml ReadXmlText(std::string_view text) {
  try {
    return xml::IndexXml(text);
  } catch (const xml::EDOMParseError&) {
    // The parse error is kept inside the result instead of thrown, so it surfaces when an
    // AnswerPlaces is built on it. Building that within ReadWithoutRaising turns it into false.
    return xml::IndexedXml(std::string(text), std::current_exception());
  }
}

// Both bounds are inclusive. With a lower bound of 0 an empty text passes, since all_of holds for
// no characters.
bool Digits(std::string_view text, std::size_t from, std::size_t to) {
  return text.size() >= from && text.size() <= to &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string QuotedValue(std::string_view value) {
  if (value.size() <= kQuotedValue) return "'" + std::string(value) + "'";
  return "'" + std::string(value.substr(0, kQuotedValue)) + "...'";
}

// The result carries no angle brackets: name "a", no namespace text and version "1.00" give a
// versao="1.00".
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
  // The flag is dropped, so the caller cannot tell an unknown code from a genuine taProducao.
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

// A repeated field raises nothing here; RequireEachOnce or Required has to be called where a
// second occurrence must be refused.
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

std::int32_t AnswerPlaces::Status(Element parent) const {
  // Two statuses say two things: neither is the answer.
  if (Child(parent, "cStat", 2) != kNone) throw EUnreadableAnswer("mais de um código de situação (cStat) no retorno");
  const Element element = Child(parent, "cStat");
  if (element == kNone) return 0;
  const std::string text = ExactTextOf(element);
  // The check runs before the conversion, so stoi can neither fail nor overflow: "100" gives 100,
  // while "1000" and " 100" are refused.
  if (!Digits(text, 3, 3)) throw EUnreadableAnswer("código de situação (cStat) inválido " + QuotedValue(text));
  return std::stoi(text);
}

// Absence and repetition get separate reasons. A parent of kNone has no children, so it ends in
// the missing-field error as well.
AnswerPlaces::Element AnswerPlaces::Required(Element parent, std::string_view name) const {
  const Element element = Child(parent, name);
  if (element == kNone) throw EUnreadableAnswer("sem o campo " + std::string(name));
  if (Child(parent, name, 2) != kNone) throw EUnreadableAnswer("campo " + std::string(name) + " mais de uma vez");
  return element;
}

std::string AnswerPlaces::FifteenDigits(Element parent, std::string_view name, std::string_view what) const {
  std::string text = ExactTextOf(Required(parent, name));
  // The test is on the exact text, so a number with a blank before or after it is refused instead
  // of being trimmed into a valid one.
  if (!Digits(text, 15, 15))
    throw EUnreadableAnswer(std::string(what) + " (" + std::string(name) + ") inválido " + QuotedValue(text));
  return text;
}

// Three failures share the one throw at the end: text changed by trimming, a conversion that
// raises, and a zero result.
TDateTime AnswerPlaces::RequiredDateTime(Element parent, std::string_view name) const {
  const Element element = Required(parent, name);
  const std::string text = ExactTextOf(element);
  try {
    // Text and ExactText differ when blanks surround the value; comparing them keeps a padded date
    // from being accepted.
    if (text == places_.Text(element)) {
      const TDateTime value = ConvertedText(tcDatHor, name, text).AsDateTime();
      // Zero is what the lenient reads give for an absent date-time, so it cannot count as a value
      // here.
      if (value != 0) return value;
    }
  } catch (const std::exception&) {
    // Refused below.
  }
  throw EUnreadableAnswer("data e hora (" + std::string(name) + ") inválida " + QuotedValue(text));
}

std::string AnswerPlaces::ExactTextOf(Element element) const {
  TextOf(element);  // raises for an element that holds one
  return places_.ExactText(element);
}

std::string AnswerPlaces::CNPJCPF(Element parent) const {
  std::string result = Text(parent, "CNPJ");
  if (result.empty()) result = Text(parent, "CPF");
  return result;
}

// An absent attribute and one of blanks only both come back empty, and RequireIdOfProtocol treats
// either as not given.
std::string AnswerPlaces::Attribute(Element element, std::string_view name) const {
  if (element == kNone) return {};
  const std::optional<std::string> value = places_.Attribute(element, name);
  return value ? text::Trim(*value) : std::string();
}

std::string AnswerPlaces::Whole(Element element) const {
  return element == kNone ? std::string() : std::string(places_.Whole(element));
}

// Looks at direct children only, so each nested group needs a call of its own. The names in the
// error come from the index, and the first repeated name found ends the check.
void RequireEachOnce(const AnswerPlaces& places, AnswerPlaces::Element element,
                     std::initializer_list<std::string_view> repeated) {
  if (element == AnswerPlaces::kNone) return;
  const xml::ElementPlaces& read = places.Places();
  const std::vector<AnswerPlaces::Element> children = read.Children(element);
  for (std::size_t i = 0; i < children.size(); ++i) {
    const std::string_view name = read.LocalName(children[i]);
    // The status has a check of its own; an element of another namespace is none of the answer's.
    if (name == "cStat" || !places.Is(children[i], name) ||
        std::find(repeated.begin(), repeated.end(), name) != repeated.end())
      continue;
    // Starting after i compares each pair once: for children a, b, a the throw comes at i = 0, j =
    // 2. Is also checks the namespace, so a child of the same name from another one does not
    // count.
    for (std::size_t j = i + 1; j < children.size(); ++j)
      if (places.Is(children[j], name))
        throw EUnreadableAnswer("campo " + std::string(name) + " mais de uma vez em " +
                                std::string(read.LocalName(element)));
  }
}

void RequireIdOfProtocol(const AnswerPlaces& places, AnswerPlaces::Element element, std::string_view nProt) {
  const std::string id = places.Attribute(element, "Id");
  // A missing Id or number leaves nothing to compare and passes. Otherwise the match is exact:
  // number 135 needs the Id "ID135", and "135" or "id135" is refused.
  if (id.empty() || nProt.empty() || id == "ID" + std::string(nProt)) return;
  throw EUnreadableAnswer("identificador " + QuotedValue(id) + " de outro protocolo que o número " +
                          QuotedValue(nProt));
}

// Fields are stored as they are read, so when Status throws, tpAmb and verAplic are already new
// while cStat, xMotivo and cUF keep their earlier values. The versao member is not touched; the
// caller has to set it.
void ReadAnswerStatus(const AnswerPlaces& places, AnswerPlaces::Element answer, TAnswerStatus& status) {
  status.tpAmb = places.Ambiente(answer);
  status.verAplic = places.Text(answer, "verAplic");
  status.cStat = places.Status(answer);
  status.xMotivo = places.Text(answer, "xMotivo");
  status.cUF = places.Int(answer, "cUF");
}

std::string TimeStampedFileName(std::string_view suffix) {
  // In this format nn is the minutes, as mm is the month. The resolution is one second, so two
  // calls within it with the same suffix give the same name.
  return FormatDateTime("yyyymmddhhnnss", Now()) + std::string(suffix);
}

}  // namespace velnor
