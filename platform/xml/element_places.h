#pragma once

// An XML text's elements by their place: each element's parent, namespace,
// local name, attributes and content, for readers that take a value at the
// path its schema gives, in its namespace, never an element found by its name
// alone wherever it stands. The places are recorded by the writer of the plain
// form (outside_xml.h) as it writes each element, in the one reading of the
// text, and handed over with that plain form (indexed_xml.h): nothing here
// reads a text.

#include <cstddef>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velnor::xml {

class ElementPlaces {
 public:
  // An element's number; kNone for none.
  using Element = std::size_t;
  static constexpr Element kNone = std::numeric_limits<std::size_t>::max();

  // No element, for a writer to record.
  ElementPlaces() = default;
  // Namespaces are views of the places' own copies: moved, never copied.
  ElementPlaces(ElementPlaces&&) = default;
  ElementPlaces& operator=(ElementPlaces&&) = default;
  ElementPlaces(const ElementPlaces&) = delete;
  ElementPlaces& operator=(const ElementPlaces&) = delete;

  // What the writer of the plain form tells as it writes, offsets in the text
  // it writes: an element's "<", the name written after it, and its namespace; an attribute's name and value, as written; the start tag's
  // end (after its ">"); the element's end tag, from its "<" to after its ">".
  // `readAlone`: the namespace an element written without prefix is in is
  // declared in the text written (it is not inherited from around it).
  void Opened(std::size_t start, std::string_view name, std::string_view uri, bool readAlone = true);
  void AttributeWritten(std::size_t nameFrom, std::size_t nameTo, std::size_t valueFrom, std::size_t valueTo);
  void StartTagEnded(std::size_t at);
  void Closed(std::size_t endTag, std::size_t end);
  // The plain form written.
  void Written(std::string plain) { plain_ = std::move(plain); }

  // The root element; kNone for a text with none.
  Element Root() const { return elements_.empty() ? kNone : 0; }
  // The `item`-th (from 1) child element of `parent` named `localName` in the
  // namespace `uri`; kNone when there are fewer, or for kNone.
  Element Child(Element parent, std::string_view uri, std::string_view localName, std::size_t item = 1) const;

  std::string_view LocalName(Element element) const;
  // Empty for an element of no namespace, or whose prefix is bound to none.
  std::string_view Namespace(Element element) const { return elements_[element].uri; }
  // How many child elements of `parent` are named `localName`, whatever their
  // namespace; 0 for kNone.
  std::size_t ChildrenNamed(Element parent, std::string_view localName) const;

  // Whether the element's local name and namespace are these (the namespace
  // as written, letter case and all).
  bool Is(Element element, std::string_view uri, std::string_view localName) const;
  // Whether the element holds an element.
  bool HoldsElement(Element element) const { return elements_[element].firstChild != kNone; }
  // The element's child elements in their order, whatever their namespace.
  std::vector<Element> Children(Element parent) const;
  // The element's text, references decoded and blanks around it trimmed; only
  // for an element that holds no element.
  std::string Text(Element element) const;
  // The same with its blanks kept, as written.
  std::string ExactText(Element element) const;
  // The value of its attribute of no namespace named `name`, references
  // decoded; nullopt when it has none.
  std::optional<std::string> Attribute(Element element, std::string_view name) const;
  // The element as written in the plain form, from its start tag to its end tag.
  std::string_view Whole(Element element) const;
  // The plain form read (as PlainXml writes the text).
  const std::string& Plain() const { return plain_; }
  // Whether the text read alone gives these places: one root, no text beside
  // it, every namespace declared in the text.
  bool ReadAlone() const;

 private:
  struct Place {
    Element parent = kNone;
    Element firstChild = kNone;
    Element lastChild = kNone;
    Element next = kNone;
    std::size_t start = 0;        // of "<"
    std::size_t nameFrom = 0;     // of the local name
    std::size_t nameSize = 0;
    std::size_t attributesFrom = 0;  // its first in attributes_
    std::size_t attributesTo = 0;
    std::size_t contentFrom = 0;  // after the start tag
    std::size_t contentTo = 0;    // the end tag's "<"
    std::size_t end = 0;          // after the end tag
    std::string_view uri;
  };
  struct AttributePlace {
    std::size_t nameFrom, nameTo, valueFrom, valueTo;
  };
  std::string plain_;
  std::vector<Place> elements_;
  std::vector<AttributePlace> attributes_;
  std::vector<Element> open_;       // while written
  Element lastTop_ = kNone;         // the last written at the root's level
  std::deque<std::string> uris_;    // the namespaces, each once
  bool readAlone_ = true;
};

// `text` with XML's references decoded: "&amp;", "&lt;", "&gt;", "&quot;",
// "&apos;" and character references.
std::string DecodeReferences(std::string_view text);

}  // namespace velnor::xml
