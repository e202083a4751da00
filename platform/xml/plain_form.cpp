#include "platform/xml/plain_form.h"

#include <cstdint>

namespace velnor::xml {
namespace {

constexpr std::size_t kMaxText = 8 * 1024 * 1024;  // below the parser's text limits
constexpr std::size_t kMaxDepth = 200;              // below the parser's depth limit
constexpr std::size_t kMaxName = 1000;              // below the parser's name limit

constexpr std::string_view kDeclarations[] = {
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>",
    "<?xml version=\"1.0\"?>",
};

struct Escape {
  std::string_view written;
  std::string_view character;
  bool asWritten;  // PlainXml writes the character as this escape
};
constexpr Escape kEscapes[] = {
    {"&lt;", "<", true}, {"&gt;", ">", true}, {"&amp;", "&", true}, {"&quot;", "\"", false}, {"&apos;", "'", false},
};

bool Letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool Digit(char c) { return c >= '0' && c <= '9'; }
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool PlainText(char c) { return detail::Is(c, detail::kPlainText); }

void SkipBlanks(std::string_view s, std::size_t& at) {
  while (at < s.size() && Blank(s[at])) ++at;
}

// An ASCII name without prefix from `at`; empty when none.
std::string_view NameAt(std::string_view s, std::size_t& at) {
  if (at >= s.size() || !AsciiNameStart(s[at])) return {};
  const char* const from = s.data() + at;
  const char* const end = s.data() + s.size();
  const char* past = from + 1;
  while (past != end && AsciiNameChar(*past)) ++past;
  if (past != end && *past == ':') return {};  // a prefix
  const auto size = static_cast<std::size_t>(past - from);
  if (size > kMaxName) return {};
  at += size;
  return {from, size};
}

// The predefined escape at `at`; null when there is none.
const Escape* EscapeAt(std::string_view s, std::size_t at) {
  const std::string_view rest = s.substr(at);
  for (const Escape& escape : kEscapes)
    if (rest.starts_with(escape.written)) return &escape;
  return nullptr;
}

// A namespace name the parser takes without a word: a scheme, then letters,
// digits and "._~/-", with one "#" at most; not the names the parser reserves.
bool PlainNamespaceName(std::string_view uri) {
  if (uri.empty() || !Letter(uri[0])) return false;
  std::size_t at = 1;
  while (at < uri.size() && (Letter(uri[at]) || Digit(uri[at]) || uri[at] == '+' || uri[at] == '-' || uri[at] == '.'))
    ++at;
  if (at >= uri.size() || uri[at] != ':') return false;
  bool fragment = false;
  for (++at; at < uri.size(); ++at) {
    const char c = uri[at];
    if (Letter(c) || Digit(c) || c == '.' || c == '_' || c == '~' || c == '/' || c == '-') continue;
    if (c != '#' || fragment) return false;
    fragment = true;
  }
  return uri != "http://www.w3.org/XML/1998/namespace" && uri != "http://www.w3.org/2000/xmlns/";
}

}  // namespace

void AppendEscaped(std::string& out, std::string_view text, bool attribute) {
  const unsigned char escaped = attribute ? detail::kEscapedInAttribute : detail::kEscapedInText;
  std::size_t run = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (!detail::Is(text[at], escaped)) continue;
    out.append(text.substr(run, at - run));
    switch (text[at]) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\r': out += "&#xD;"; break;
      case '"': out += "&quot;"; break;
      case '\t': out += "&#x9;"; break;
      default: out += "&#xA;"; break;
    }
    run = at + 1;
  }
  out.append(text.substr(run));
}

std::string* PlainFormReader::WriteInstead(std::string_view s, std::size_t from, std::size_t to) {
  if (written_ == nullptr) return nullptr;
  written_->append(s.substr(writtenUpTo_, from - writtenUpTo_));
  writtenUpTo_ = to;
  return written_;
}

// Text from `at` up to the next "<", given to `events` with its escapes decoded.
bool PlainFormReader::Text(std::string_view s, std::size_t& at, DocumentEvents& events) {
  std::size_t run = at;
  const bool told = Told(open_.size(), events);
  const auto pass = [&] {
    if (at > run && told) events.Text(s.substr(run, at - run));
  };
  while (at < s.size()) {
    // Plain text four bytes a step, then byte by byte.
    while (at + 4 <= s.size() && PlainText(s[at]) && PlainText(s[at + 1]) && PlainText(s[at + 2]) &&
           PlainText(s[at + 3]))
      at += 4;
    if (at >= s.size()) break;
    const char b = s[at];
    if (PlainText(b)) {
      ++at;
    } else if (b == '<') {
      break;
    } else if (b == ']') {
      if (s.substr(at).starts_with("]]>")) return false;
      ++at;
    } else if (b == '>') {
      // Written escaped.
      pass();
      if (told) events.Text(s.substr(at, 1));
      if (std::string* out = WriteInstead(s, at, at + 1)) *out += "&gt;";
      run = ++at;
    } else if (b == '&') {
      const Escape* escape = EscapeAt(s, at);
      if (escape == nullptr) return false;
      pass();
      if (told) events.Text(escape->character);
      if (std::string* out = escape->asWritten ? nullptr : WriteInstead(s, at, at + escape->written.size()))
        AppendEscaped(*out, escape->character, false);
      at += escape->written.size();
      run = at;
    } else if (!XmlCharAt(s, at)) {
      return false;
    }
  }
  pass();
  return true;
}

bool XmlCharAt(std::string_view s, std::size_t& at) {
  const auto b = static_cast<unsigned char>(s[at]);
  if (b < 0x80) {
    if (b < 0x20 && b != '\t') return false;
    ++at;
    return true;
  }
  int more = 0;
  std::uint32_t code = 0;
  if ((b & 0xE0) == 0xC0) {
    more = 1;
    code = b & 0x1F;
  } else if ((b & 0xF0) == 0xE0) {
    more = 2;
    code = b & 0x0F;
  } else if ((b & 0xF8) == 0xF0) {
    more = 3;
    code = b & 0x07;
  } else {
    return false;
  }
  if (at + more >= s.size()) return false;
  for (int i = 1; i <= more; ++i) {
    const auto c = static_cast<unsigned char>(s[at + i]);
    if ((c & 0xC0) != 0x80) return false;
    code = (code << 6) | (c & 0x3F);
  }
  static constexpr std::uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  if (code < kLeast[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE ||
      code == 0xFFFF)
    return false;
  at += static_cast<std::size_t>(more) + 1;
  return true;
}

std::string_view PlainFormReader::Body(std::string_view xml) {
  if (xml.size() > kMaxText) return {};
  std::size_t at = 0;
  for (const std::string_view declaration : kDeclarations) {
    if (xml.starts_with(declaration)) {
      at = declaration.size();
      break;
    }
  }
  SkipBlanks(xml, at);
  std::size_t end = xml.size();
  while (end > at && Blank(xml[end - 1])) --end;
  return xml.substr(at, end - at);
}

bool PlainFormReader::Read(std::string_view text, DocumentEvents& events, std::string* written) {
  const std::string_view xml = Body(text);
  open_.clear();
  deepest_ = events.DeepestWanted();
  written_ = written;
  writtenUpTo_ = 0;
  if (written_ != nullptr) written_->clear();
  std::size_t at = 0;
  if (at + 1 >= xml.size() || xml[at] != '<') return false;
  ++at;
  if (!Element(xml, at, events)) return false;
  while (!open_.empty()) {
    // (Most tags follow one another.)
    if (at < xml.size() && xml[at] != '<' && !Text(xml, at, events)) return false;
    if (at + 1 >= xml.size()) return false;
    ++at;  // "<"
    if (xml[at] != '/') {
      if (!Element(xml, at, events)) return false;
      continue;
    }
    const std::size_t tag = at - 1;
    ++at;
    // The end tag names the open element.
    const std::string_view name = open_.back().name;
    if (!xml.substr(at).starts_with(name)) return false;
    at += name.size();
    if (at < xml.size() && (AsciiNameChar(xml[at]) || xml[at] == ':')) return false;
    const std::size_t nameEnd = at;
    SkipBlanks(xml, at);
    if (at >= xml.size() || xml[at] != '>') return false;
    const bool asWritten = at == nameEnd;
    ++at;
    if (Told(open_.size(), events)) events.End({}, name);
    open_.pop_back();
    if (!asWritten) {
      if (std::string* out = WriteInstead(xml, tag, at)) {
        *out += "</";
        *out += name;
        *out += '>';
      }
    }
  }
  if (at != xml.size()) return false;
  WriteInstead(xml, at, at);
  return true;
}

// The start tag after its "<"; an empty element ends here too.
bool PlainFormReader::Element(std::string_view s, std::size_t& at, DocumentEvents& events) {
  const std::size_t tag = at - 1;
  const std::string_view name = NameAt(s, at);
  if (name.empty()) return false;
  attributes_.clear();
  if (!decoded_.empty()) decoded_.clear();
  declares_ = false;
  asWritten_ = true;
  bool empty = false;
  while (true) {
    const std::size_t before = at;
    SkipBlanks(s, at);
    if (at >= s.size()) return false;
    if (s[at] == '>') {
      asWritten_ = asWritten_ && at == before;
      ++at;
      break;
    }
    if (s[at] == '/') {
      if (at + 1 >= s.size() || s[at + 1] != '>') return false;
      at += 2;
      empty = true;
      asWritten_ = false;
      break;
    }
    // Attributes are set apart by blanks.
    if (at != before + 1 || s[before] != ' ') asWritten_ = false;
    if (at == before || !Attribute(s, at)) return false;
  }
  if (open_.size() >= kMaxDepth) return false;
  const std::string_view uri = declares_ ? declaration_.uri : open_.empty() ? std::string_view() : open_.back().uri;
  if (Told(open_.size() + 1, events)) {
    ElementEvent element;
    element.localName = name;
    element.uri = uri;
    element.declarations = std::span<const NamespaceDeclaration>(&declaration_, declares_ ? 1 : 0);
    element.attributes = attributes_;
    events.Start(element);
    if (empty) events.End({}, name);
  }
  if (!empty) open_.push_back({name, uri});
  if (!asWritten_) {
    if (std::string* out = WriteInstead(s, tag, at)) {
      // Every element read here is written without prefix in the namespace it
      // declares or its parent's: no declaration is added.
      *out += '<';
      *out += name;
      if (declares_) {
        *out += " xmlns=\"";
        AppendEscaped(*out, declaration_.uri, true);
        *out += '"';
      }
      for (const AttributeEvent& attribute : attributes_) {
        *out += ' ';
        *out += attribute.localName;
        *out += "=\"";
        AppendEscaped(*out, attribute.value, true);
        *out += '"';
      }
      *out += '>';
      if (empty) {
        *out += "</";
        *out += name;
        *out += '>';
      }
    }
  }
  return true;
}

// ` name="value"` from the name on.
bool PlainFormReader::Attribute(std::string_view s, std::size_t& at) {
  const std::string_view name = NameAt(s, at);
  if (name.empty()) return false;
  const std::size_t nameEnd = at;
  SkipBlanks(s, at);
  if (at >= s.size() || s[at] != '=') return false;
  ++at;
  SkipBlanks(s, at);
  if (at >= s.size() || (s[at] != '"' && s[at] != '\'')) return false;
  if (at != nameEnd + 1 || s[at] != '"') asWritten_ = false;
  const char quote = s[at++];
  const std::size_t from = at;
  std::string* decoded = nullptr;
  std::size_t run = at;
  while (at < s.size() && s[at] != quote) {
    const char c = s[at];
    // Blanks other than the space are turned into spaces by the parser.
    if (c == '<' || c == '\t' || c == '\n' || c == '\r') return false;
    if (c == '>') asWritten_ = false;  // written escaped
    if (c != '&') {
      const auto b = static_cast<unsigned char>(c);
      if (b >= 0x20 && b < 0x80)
        ++at;
      else if (!XmlCharAt(s, at))
        return false;
      continue;
    }
    const Escape* escape = EscapeAt(s, at);
    if (escape == nullptr) return false;
    if (decoded == nullptr) {
      decoded = &decoded_.emplace_back();
      asWritten_ = false;
    }
    decoded->append(s.substr(run, at - run));
    decoded->append(escape->character);
    at += escape->written.size();
    run = at;
  }
  if (at >= s.size()) return false;
  std::string_view value = s.substr(from, at - from);
  if (decoded != nullptr) {
    decoded->append(s.substr(run, at - run));
    value = *decoded;
  }
  ++at;
  if (declares_ && name == "xmlns") return false;
  for (const AttributeEvent& other : attributes_)
    if (other.localName == name) return false;
  if (name == "xmlns") {
    if (decoded != nullptr || !PlainNamespaceName(value)) return false;
    // Written before the attributes.
    if (!attributes_.empty()) asWritten_ = false;
    declaration_ = {{}, value};
    declares_ = true;
    return true;
  }
  attributes_.push_back({{}, name, value, true, decoded == nullptr});
  return true;
}

}  // namespace velnor::xml
