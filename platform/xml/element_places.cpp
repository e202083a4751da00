/*
 * Records where elements stand while a writer emits a text, then answers lookups from those
 * offsets. Opened starts an element; AttributeWritten, StartTagEnded and Closed act on the
 * innermost open one, so the calls must follow the order of the text. Written hands over the text
 * the offsets point into, and readers need it in place. Elements are indexes into one vector,
 * linked by parent, first child and next sibling; lookups walk those links, and references are
 * decoded only when a value is read.
 */
#include "platform/xml/element_places.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <utility>

#include "platform/text/string_basics.h"
#include "platform/text/utf8.h"

namespace velnor::xml {
namespace {

// The entities every XML document has.
struct Predefined {
  std::string_view name;
  char character;
};
constexpr Predefined kPredefined[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};

}  // namespace

// `run` marks the start of what is not yet copied. Each reference is decoded once and its result
// is not read again: "&amp;lt;" gives "&lt;".
std::string DecodeReferences(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t run = 0;
  for (std::size_t at = text.find('&'); at != std::string_view::npos; at = text.find('&', run)) {
    out.append(text.substr(run, at - run));
    const std::size_t semicolon = text.find(';', at);
    // With no ";" after this "&", no later "&" can end a reference either, so the rest is copied
    // as it stands.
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
      // The digits must be used up whole: "&#x41;" gives 0x41, "A", while "&#12z;" or a number
      // past 32 bits stays as written.
      if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
        out.append(text.substr(at, run - at));
      } else {
        text::AppendUtf8(out, static_cast<char32_t>(code));
      }
    } else {
      // An unknown name is kept with its "&" and ";".
      out.append(text.substr(at, run - at));
    }
  }
  out.append(text.substr(run));
  return out;
}

bool ElementPlaces::ReadAlone() const {
  // One root, ahead of the others written at its level; blanks beside it.
  return readAlone_ && !elements_.empty() && elements_[0].next == kNone &&
         text::TrimView(plain_) == Whole(0);
}

void ElementPlaces::Opened(std::size_t start, std::string_view name, std::string_view uri, bool readAlone) {
  if (elements_.capacity() == 0) {
    // Room at once for an answer's elements.
    elements_.reserve(64);
    attributes_.reserve(16);
    open_.reserve(16);
  }
  Place element;
  element.start = start;
  element.parent = open_.empty() ? kNone : open_.back();
  // The local name: the written name past its prefix.
  const std::size_t colon = name.find(':');
  // With start 10 and the name "s:Body", the colon is at 1: nameFrom is 10 + 1 + 2 = 13 and
  // nameSize 10 + 1 + 6 - 13 = 4.
  element.nameFrom = start + 1 + (colon == std::string_view::npos ? 0 : colon + 1);
  element.nameSize = start + 1 + name.size() - element.nameFrom;
  element.attributesFrom = element.attributesTo = attributes_.size();
  // One such element settles ReadAlone for the whole text.
  if (!readAlone) readAlone_ = false;
  if (!uri.empty()) {
    // Each namespace is stored once. A deque leaves its strings where they are when it grows at
    // the back, so the views that places hold stay valid.
    const auto same = std::find(uris_.begin(), uris_.end(), uri);
    element.uri = same != uris_.end() ? *same : uris_.emplace_back(uri);
  }
  const Element number = elements_.size();
  // Stands for the parent's last child or the last element at the top level, so both link the same
  // way. It must be set before the push_back below, which may move the elements it refers into.
  Element& last = element.parent != kNone ? elements_[element.parent].lastChild : lastTop_;
  if (last != kNone)
    elements_[last].next = number;
  else if (element.parent != kNone)
    elements_[element.parent].firstChild = number;
  last = number;
  elements_.push_back(element);
  open_.push_back(number);
}

void ElementPlaces::AttributeWritten(std::size_t nameFrom, std::size_t nameTo, std::size_t valueFrom,
                                     std::size_t valueTo) {
  // An element's attributes are told before a child opens, so they lie side by side and a from-to
  // range is enough.
  attributes_.push_back({nameFrom, nameTo, valueFrom, valueTo});
  elements_[open_.back()].attributesTo = attributes_.size();
}

void ElementPlaces::StartTagEnded(std::size_t at) { elements_[open_.back()].contentFrom = at; }

void ElementPlaces::Closed(std::size_t endTag, std::size_t end) {
  Place& element = elements_[open_.back()];
  element.contentTo = endTag;
  element.end = end;
  open_.pop_back();
}

ElementPlaces::Element ElementPlaces::Child(Element parent, std::string_view uri, std::string_view localName,
                                            std::size_t item) const {
  // `item` counts matching children only: among a, b, a, item 2 of "a" is the third child. Item 0
  // matches none.
  if (parent == kNone || item == 0) return kNone;
  for (Element child = elements_[parent].firstChild; child != kNone; child = elements_[child].next) {
    if (!Is(child, uri, localName)) continue;
    if (--item == 0) return child;
  }
  return kNone;
}

std::vector<ElementPlaces::Element> ElementPlaces::Children(Element parent) const {
  std::vector<Element> children;
  for (Element child = elements_[parent].firstChild; child != kNone; child = elements_[child].next)
    children.push_back(child);
  return children;
}

std::string_view ElementPlaces::LocalName(Element element) const {
  const Place& place = elements_[element];
  return std::string_view(plain_).substr(place.nameFrom, place.nameSize);
}

// Namespace names are compared as written: they differ in a letter's case.
bool ElementPlaces::Is(Element element, std::string_view uri, std::string_view localName) const {
  return element != kNone && LocalName(element) == localName && elements_[element].uri == uri;
}

std::size_t ElementPlaces::ChildrenNamed(Element parent, std::string_view localName) const {
  std::size_t count = 0;
  if (parent == kNone) return count;
  for (Element child = elements_[parent].firstChild; child != kNone; child = elements_[child].next)
    if (LocalName(child) == localName) ++count;
  return count;
}

std::string ElementPlaces::Text(Element element) const {
  const Place& place = elements_[element];
  const std::string_view content =
      text::TrimView(std::string_view(plain_).substr(place.contentFrom, place.contentTo - place.contentFrom));
  if (content.find('&') == std::string_view::npos) return std::string(content);
  // Trimmed again because decoding can bring a blank to either end, as "&#32;" does. The copy is
  // made while the decoded temporary still lives.
  return std::string(text::TrimView(DecodeReferences(content)));
}

std::string ElementPlaces::ExactText(Element element) const {
  const Place& place = elements_[element];
  const std::string_view content = std::string_view(plain_).substr(place.contentFrom, place.contentTo - place.contentFrom);
  return content.find('&') == std::string_view::npos ? std::string(content) : DecodeReferences(content);
}

std::optional<std::string> ElementPlaces::Attribute(Element element, std::string_view name) const {
  const Place& place = elements_[element];
  const std::string_view s = plain_;
  for (std::size_t k = place.attributesFrom; k < place.attributesTo; ++k) {
    const AttributePlace& attribute = attributes_[k];
    // Names are compared as written, prefix included, so "id" does not match "p:id".
    if (s.substr(attribute.nameFrom, attribute.nameTo - attribute.nameFrom) != name) continue;
    const std::string_view value = s.substr(attribute.valueFrom, attribute.valueTo - attribute.valueFrom);
    return value.find('&') == std::string_view::npos ? std::string(value) : DecodeReferences(value);
  }
  return std::nullopt;
}

// The view points into plain_, so it holds only while this object keeps that text.
std::string_view ElementPlaces::Whole(Element element) const {
  const Place& place = elements_[element];
  return std::string_view(plain_).substr(place.start, place.end - place.start);
}

}  // namespace velnor::xml
