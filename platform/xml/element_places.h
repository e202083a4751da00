#pragma once

// An XML text's elements by their place: each element's parent, namespace,
// local name, attributes and content, for readers that take a value at the
// path its schema gives, in its namespace, never an element found by its name
// alone wherever it stands.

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

  // Reads `xml` (UTF-8; a declaration at its start is passed over, whatever
  // encoding it names) through PlainXml, so as strictly as ParseOutsideXml
  // reads it: EDOMParseError as it raises it.
  explicit ElementPlaces(std::string_view xml);

  // The root element; kNone for a text with none.
  Element Root() const { return elements_.empty() ? kNone : 0; }
  // The `item`-th (from 1) child element of `parent` named `localName` in the
  // namespace `uri`; kNone when there are fewer, or for kNone.
  Element Child(Element parent, std::string_view uri, std::string_view localName, std::size_t item = 1) const;

  std::string_view LocalName(Element element) const;
  // Empty for an element of no namespace, or whose prefix is bound to none.
  std::string_view Namespace(Element element) const { return elements_[element].uri; }
  // Whether the element's local name and namespace are these.
  bool Is(Element element, std::string_view uri, std::string_view localName) const;
  // Whether the element holds an element.
  bool HoldsElement(Element element) const { return elements_[element].firstChild != kNone; }
  // The element's text, references decoded and blanks around it trimmed; only
  // for an element that holds no element.
  std::string Text(Element element) const;
  // The value of its attribute of no namespace named `name`, references
  // decoded; nullopt when it has none.
  std::optional<std::string> Attribute(Element element, std::string_view name) const;
  // The element as written in the plain form, from its start tag to its end tag.
  std::string_view Whole(Element element) const;
  // The plain form read (as PlainXml writes the text).
  const std::string& Plain() const { return plain_; }

 private:
  struct Place {
    Element parent = kNone;
    Element firstChild = kNone;
    Element lastChild = kNone;
    Element next = kNone;
    std::size_t start = 0;        // of "<"
    std::size_t nameFrom = 0;     // of the local name
    std::size_t nameSize = 0;
    std::size_t attributesFrom = 0;  // the start tag's attributes, up to its ">"
    std::size_t attributesTo = 0;
    std::size_t contentFrom = 0;  // after the start tag
    std::size_t contentTo = 0;    // the end tag's "<"
    std::size_t end = 0;          // after the end tag
    std::string_view uri;
  };
  void Index();
  std::string_view Decoded(std::string_view value);

  std::string plain_;
  std::vector<Place> elements_;
  std::deque<std::string> decodedUris_;  // namespace names written with references
};

// `text` with XML's references decoded: "&amp;", "&lt;", "&gt;", "&quot;",
// "&apos;" and character references.
std::string DecodeReferences(std::string_view text);

}  // namespace velnor::xml
