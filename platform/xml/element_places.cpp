#include "platform/xml/element_places.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <utility>

#include "platform/text/string_basics.h"
#include "platform/text/utf8.h"
#include "platform/xml/dom_names.h"
#include "platform/xml/outside_xml.h"
#include "platform/xml/xml_errors.h"

namespace velnor::xml {
namespace {

constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";

// The text past a declaration at its start (and the blanks and byte-order mark
// before it): the text is UTF-8 whatever the declaration names.
std::string_view WithoutDeclaration(std::string_view xml) {
  std::string_view rest = xml;
  if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);
  rest = text::TrimLeftView(rest);
  if (!rest.starts_with("<?xml") || rest.size() < 6 || (rest[5] != ' ' && rest[5] != '\t' && rest[5] != '\r' &&
                                                        rest[5] != '\n' && rest[5] != '?'))
    return xml;
  const std::size_t end = rest.find("?>");
  return end == std::string_view::npos ? xml : rest.substr(end + 2);
}

[[noreturn]] void NotPlain(std::size_t at) {
  // PlainXml writes nothing else: this is no text of its writing.
  throw EDOMParseError("forma do XML não reconhecida na posição " + std::to_string(at), 0, "");
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The entities every XML document has.
struct Predefined {
  std::string_view name;
  char character;
};
constexpr Predefined kPredefined[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};

}  // namespace

std::string DecodeReferences(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t run = 0;
  for (std::size_t at = text.find('&'); at != std::string_view::npos; at = text.find('&', run)) {
    out.append(text.substr(run, at - run));
    const std::size_t semicolon = text.find(';', at);
    if (semicolon == std::string_view::npos) {
      run = at;
      break;
    }
    const std::string_view name = text.substr(at + 1, semicolon - at - 1);
    run = semicolon + 1;
    const auto predefined = std::find_if(std::begin(kPredefined), std::end(kPredefined),
                                         [name](const Predefined& entity) { return entity.name == name; });
    if (predefined != std::end(kPredefined)) {
      out += predefined->character;
    } else if (name.size() > 1 && name[0] == '#') {
      const bool hex = name[1] == 'x';
      const std::string_view digits = name.substr(hex ? 2 : 1);
      std::uint32_t code = 0;
      const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
      if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
        out.append(text.substr(at, run - at));
      } else {
        text::AppendUtf8(out, static_cast<char32_t>(code));
      }
    } else {
      out.append(text.substr(at, run - at));
    }
  }
  out.append(text.substr(run));
  return out;
}

ElementPlaces::ElementPlaces(std::string_view xml) : plain_(PlainXml(WithoutDeclaration(xml))) { Index(); }

std::string_view ElementPlaces::Decoded(std::string_view value) {
  if (value.find('&') == std::string_view::npos) return value;
  return decodedUris_.emplace_back(DecodeReferences(value));
}

// PlainXml's writing: start tags `<name a="v"...>` (one blank before each
// attribute, double quotes, no "<", ">" or quote in a value), end tags
// `</name>`, text without "<", no other markup.
void ElementPlaces::Index() {
  const std::string_view s = plain_;
  struct Declared {
    std::string_view prefix;  // empty for the default namespace
    std::string_view uri;
  };
  std::vector<Declared> declared;
  std::vector<std::pair<Element, std::size_t>> open;  // each open element and the declarations before it
  elements_.reserve(s.size() / 32 + 1);
  for (std::size_t lt = s.find('<'); lt != std::string_view::npos; lt = s.find('<', lt + 1)) {
    if (lt + 1 >= s.size()) NotPlain(lt);
    if (s[lt + 1] == '/') {
      const std::size_t gt = s.find('>', lt);
      if (open.empty() || gt == std::string_view::npos) NotPlain(lt);
      Place& element = elements_[open.back().first];
      element.contentTo = lt;
      element.end = gt + 1;
      declared.resize(open.back().second);
      open.pop_back();
      lt = gt;
      continue;
    }
    Place element;
    element.start = lt;
    element.parent = open.empty() ? kNone : open.back().first;
    if (open.empty() && !elements_.empty()) NotPlain(lt);  // a second root
    std::size_t at = lt + 1;
    const std::size_t nameFrom = at;
    while (at < s.size() && !IsBlank(s[at]) && s[at] != '>' && s[at] != '/') ++at;
    if (at >= s.size() || at == nameFrom) NotPlain(lt);
    const std::string_view qualified = s.substr(nameFrom, at - nameFrom);
    const std::size_t colon = qualified.find(':');
    const std::string_view prefix = colon == std::string_view::npos ? std::string_view() : qualified.substr(0, colon);
    element.nameFrom = colon == std::string_view::npos ? nameFrom : nameFrom + colon + 1;
    element.nameSize = at - element.nameFrom;
    element.attributesFrom = at;
    const std::size_t declaredBefore = declared.size();
    while (at < s.size() && s[at] != '>') {
      if (!IsBlank(s[at])) NotPlain(at);
      ++at;
      const std::size_t attributeFrom = at;
      while (at < s.size() && s[at] != '=' && s[at] != '>' && !IsBlank(s[at])) ++at;
      if (at + 1 >= s.size() || s[at] != '=' || s[at + 1] != '"') NotPlain(at);
      const std::string_view name = s.substr(attributeFrom, at - attributeFrom);
      const std::size_t valueFrom = at + 2;
      const std::size_t valueTo = s.find('"', valueFrom);
      if (valueTo == std::string_view::npos) NotPlain(at);
      const std::string_view value = s.substr(valueFrom, valueTo - valueFrom);
      if (value.find('<') != std::string_view::npos) NotPlain(valueFrom);
      if (name == "xmlns")
        declared.push_back({std::string_view(), Decoded(value)});
      else if (name.starts_with("xmlns:"))
        declared.push_back({name.substr(6), Decoded(value)});
      at = valueTo + 1;
    }
    if (at >= s.size()) NotPlain(lt);
    element.attributesTo = at;
    element.contentFrom = at + 1;
    if (prefix == "xml") {
      element.uri = kXmlNamespace;
    } else {
      for (auto it = declared.rbegin(); it != declared.rend(); ++it) {
        if (it->prefix != prefix) continue;
        element.uri = it->uri;
        break;
      }
    }
    const Element number = elements_.size();
    if (element.parent != kNone) {
      Place& parent = elements_[element.parent];
      if (parent.lastChild == kNone)
        parent.firstChild = number;
      else
        elements_[parent.lastChild].next = number;
      parent.lastChild = number;
    }
    elements_.push_back(element);
    open.emplace_back(number, declaredBefore);
    lt = at;
  }
  if (!open.empty()) NotPlain(s.size());
}

ElementPlaces::Element ElementPlaces::Child(Element parent, std::string_view uri, std::string_view localName,
                                            std::size_t item) const {
  if (parent == kNone || item == 0) return kNone;
  for (Element child = elements_[parent].firstChild; child != kNone; child = elements_[child].next) {
    if (!Is(child, uri, localName)) continue;
    if (--item == 0) return child;
  }
  return kNone;
}

std::string_view ElementPlaces::LocalName(Element element) const {
  const Place& place = elements_[element];
  return std::string_view(plain_).substr(place.nameFrom, place.nameSize);
}

bool ElementPlaces::Is(Element element, std::string_view uri, std::string_view localName) const {
  return element != kNone && LocalName(element) == localName && dom::SameNamespace(elements_[element].uri, uri);
}

std::string ElementPlaces::Text(Element element) const {
  const Place& place = elements_[element];
  const std::string_view content =
      text::TrimView(std::string_view(plain_).substr(place.contentFrom, place.contentTo - place.contentFrom));
  if (content.find('&') == std::string_view::npos) return std::string(content);
  return std::string(text::TrimView(DecodeReferences(content)));
}

std::optional<std::string> ElementPlaces::Attribute(Element element, std::string_view name) const {
  const Place& place = elements_[element];
  const std::string_view s = std::string_view(plain_).substr(0, place.attributesTo);
  for (std::size_t at = place.attributesFrom; at < s.size();) {
    const std::size_t nameFrom = at + 1;
    const std::size_t equals = s.find('=', nameFrom);
    const std::size_t valueFrom = equals + 2;
    const std::size_t valueTo = s.find('"', valueFrom);
    if (s.substr(nameFrom, equals - nameFrom) == name) {
      const std::string_view value = s.substr(valueFrom, valueTo - valueFrom);
      return value.find('&') == std::string_view::npos ? std::string(value) : DecodeReferences(value);
    }
    at = valueTo + 1;
  }
  return std::nullopt;
}

std::string_view ElementPlaces::Whole(Element element) const {
  const Place& place = elements_[element];
  return std::string_view(plain_).substr(place.start, place.end - place.start);
}

}  // namespace velnor::xml
