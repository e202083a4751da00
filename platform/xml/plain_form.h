#pragma once

// A document in the plain form writers of XML give, read by hand with the
// events libxml2's parser gives for it: UTF-8, at most a version 1.0
// declaration naming UTF-8, elements and attributes without prefixes, an
// absolute URI as default namespace, text with the five predefined escapes.
// Anything else (a DTD, comments, instructions, CDATA sections, character
// references, carriage returns, prefixes, names beyond ASCII, malformed
// markup) is left to the parser, so that whatever is read here is exactly
// what the parser reads. It reads only texts the program wrote itself
// (outside_xml.h, ReadValuesOfOwnText): a text from outside goes to the parser.

#include <array>
#include <cstddef>
#include <deque>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velnor::xml {

struct NamespaceDeclaration {
  std::string_view prefix;  // empty for the default namespace
  std::string_view uri;
};

struct AttributeEvent {
  std::string_view prefix;
  std::string_view localName;
  std::string_view value;
  bool bound = true;  // its prefix bound to a namespace
  // False when the value was written with references: the quick readers leave
  // such a value to the tree.
  bool exact = true;
  std::string_view uri = {};  // of its prefix; empty when it has none
};

struct ElementEvent {
  std::string_view prefix;
  std::string_view localName;
  std::string_view uri;  // of the element's namespace; empty when none
  bool settled = true;   // its prefix bound, no attribute defaulted
  std::span<const NamespaceDeclaration> declarations;
  std::span<const AttributeEvent> attributes;
};

// What a reading of a document reports, in document order.
class DocumentEvents {
 public:
  virtual ~DocumentEvents() = default;
  virtual void Start(const ElementEvent& element) = 0;
  // Text of the open element, escapes decoded, maybe in several pieces.
  virtual void Text(std::string_view text) = 0;
  virtual void End(std::string_view prefix, std::string_view localName) = 0;
  // The depth (the root's is 1) of the deepest elements whose events matter:
  // a reading may leave out the events of deeper elements and their texts.
  virtual std::size_t DeepestWanted() const { return std::numeric_limits<std::size_t>::max(); }
  // The same just now: while an element is open whose content matters to
  // nobody (Unwanted), a reading may leave out the events inside it; it asks
  // again after each event it tells.
  std::size_t WantedNow() const { return wantedNow_; }

 protected:
  // Nothing inside the element open at `depth` matters until it ends.
  void Unwanted(std::size_t depth) { wantedNow_ = depth; }
  // That element has ended.
  void WantedAgain() { wantedNow_ = std::numeric_limits<std::size_t>::max(); }

 private:
  std::size_t wantedNow_ = std::numeric_limits<std::size_t>::max();
};

namespace detail {
enum : unsigned char { kNameStart = 1, kNameChar = 2, kPlainText = 4, kEscapedInText = 8, kEscapedInAttribute = 16 };
// Byte classes, looked up once per byte.
inline constexpr auto kByteClasses = [] {
  std::array<unsigned char, 256> classes{};
  for (int c = 0; c < 256; ++c) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (letter || c == '_') classes[c] |= kNameStart | kNameChar;
    if ((c >= '0' && c <= '9') || c == '-' || c == '.') classes[c] |= kNameChar;
    // Text that stands for itself and is written as it stands: ASCII but
    // markup, escapes, "]" (of "]]>") and controls other than tab and line feed.
    if ((c >= 0x20 && c < 0x80 && c != '<' && c != '>' && c != '&' && c != ']') || c == '\t' || c == '\n')
      classes[c] |= kPlainText;
    // What PlainXml writes escaped.
    if (c == '&' || c == '<' || c == '>' || c == '\r') classes[c] |= kEscapedInText | kEscapedInAttribute;
    if (c == '"' || c == '\t' || c == '\n') classes[c] |= kEscapedInAttribute;
  }
  return classes;
}();
inline bool Is(char c, unsigned char kind) { return (kByteClasses[static_cast<unsigned char>(c)] & kind) != 0; }
}  // namespace detail

// The bytes of ASCII names: a letter or "_" first, then also digits, "-" and ".".
inline bool AsciiNameStart(char c) { return detail::Is(c, detail::kNameStart); }
inline bool AsciiNameChar(char c) { return detail::Is(c, detail::kNameChar); }

// `text` escaped as PlainXml writes it: "&amp;", "&lt;", "&gt;" and "&#xD;",
// in an attribute value "&quot;", "&#x9;" and "&#xA;" too.
void AppendEscaped(std::string& out, std::string_view text, bool attribute);

// One XML character from `at`, advancing past it: a valid UTF-8 sequence of a
// character XML allows, or a byte other than a control but tab. False for
// anything the parser would refuse.
bool XmlCharAt(std::string_view s, std::size_t& at);

// Reads documents in the plain form.
class PlainFormReader {
 public:
  // True when the whole text is in the plain form: `events` then got all of
  // it, and `written`, when given, what PlainXml writes of it: the text's own
  // bytes where PlainXml writes them so (a start tag `<name xmlns="..."
  // a="...">`, the namespace first, one space before each attribute, none
  // around "=", double quotes, no escape in a value and no ">"; an end tag
  // `</name>`; a text holding no ">"; an escape "&lt;", "&gt;" or "&amp;"),
  // the rest written anew. False as soon as it is not, leaving what they got
  // void.
  bool Read(std::string_view xml, DocumentEvents& events, std::string* written = nullptr);
  // What of `xml` a reading reads: the text without the declaration it passes
  // over and the blanks around the root. Empty for a text too long to read.
  static std::string_view Body(std::string_view xml);

 private:
  struct Open {
    std::string_view name;
    std::string_view uri;
  };
  bool Element(std::string_view s, std::size_t& at, DocumentEvents& events);
  bool Attribute(std::string_view s, std::size_t& at);
  bool Text(std::string_view s, std::size_t& at, DocumentEvents& events);
  // Whether the events of an element at `depth`, and its texts, are told.
  bool Told(std::size_t depth, const DocumentEvents& events) const {
    return depth <= deepest_ && depth <= events.WantedNow();
  }
  // Where the bytes [from, to) of the text read are not written as they stand:
  // null when nothing is written, else what is written, up to `from`, for the
  // caller to write them.
  std::string* WriteInstead(std::string_view s, std::size_t from, std::size_t to);

  std::vector<Open> open_;
  std::vector<AttributeEvent> attributes_;
  NamespaceDeclaration declaration_;
  bool declares_ = false;
  bool asWritten_ = true;  // of the start tag being read
  std::deque<std::string> decoded_;  // attribute values holding escapes
  std::size_t deepest_ = 0;  // DeepestWanted of the events
  std::string* written_ = nullptr;
  std::size_t writtenUpTo_ = 0;  // bytes of the text read that are written
};

}  // namespace velnor::xml
