#include "transport/security/tree_free_signing.h"

#include <algorithm>
#include <vector>

#include "nfe/model/signature.h"
#include "platform/xml/plain_form.h"
#include "transport/security/signature_template.h"

namespace velnor::xmlsign {
namespace {

constexpr std::size_t kMaxText = 8 * 1024 * 1024;  // below the library's text limits
constexpr std::size_t kMaxDepth = 200;              // below the library's depth limit

struct Attribute {
  std::string_view name;
  std::string_view value;  // as written, escapes included
};

struct Element {
  std::size_t start = 0;       // offset of "<"
  std::size_t startEnd = 0;    // after the start tag's ">"
  std::size_t end = 0;         // after the end tag's ">"
  std::size_t endStart = 0;    // offset of the end tag's "<"
  std::string_view name;
};

// A name without prefix from `at`; empty when none.
std::string_view NameAt(std::string_view s, std::size_t& at) {
  const std::size_t from = at;
  if (at >= s.size() || !xml::AsciiNameStart(s[at])) return {};
  while (at < s.size() && xml::AsciiNameChar(s[at])) ++at;
  return s.substr(from, at - from);
}

// The escapes the library writes back as they stand.
bool EscapeAt(std::string_view s, std::size_t at, bool attribute) {
  const std::string_view rest = s.substr(at);
  return rest.starts_with("&lt;") || rest.starts_with("&gt;") || rest.starts_with("&amp;") ||
         (attribute && rest.starts_with("&quot;"));
}

std::size_t EscapeLength(std::string_view s, std::size_t at) {
  return s.find(';', at) - at + 1;
}

// The text in the written form, checked in one pass: the root and the first
// element named `wanted` (when there is one).
class WrittenForm {
 public:
  bool Read(std::string_view s, std::size_t from, std::string_view wanted) {
    std::vector<std::string_view> open;
    std::vector<Attribute> attributes;
    std::size_t at = from;
    while (at < s.size() && s[at] == ' ') ++at;
    if (at >= s.size() || s[at] != '<') return false;
    bool done = false;
    while (at < s.size() && !done) {
      if (s[at] != '<') {
        if (open.empty()) return false;
        if (!Text(s, at)) return false;
        continue;
      }
      if (at + 1 < s.size() && s[at + 1] == '/') {
        const std::size_t tag = at;
        at += 2;
        const std::string_view name = NameAt(s, at);
        if (name.empty() || open.empty() || name != open.back() || at >= s.size() || s[at] != '>')
          return false;
        ++at;
        open.pop_back();
        if (open.size() + 1 == wantedDepth_ && found_ && target.end == 0) {
          target.endStart = tag;
          target.end = at;
        }
        if (open.size() == 1 && inSignature_) {
          inSignature_ = false;
          signature.end = at;
        }
        if (open.empty()) {
          // An earlier signature must be the root's last child.
          if (hasSignature_ && signature.end != tag) return false;
          root.endStart = tag;
          root.end = at;
          done = true;
        }
        continue;
      }
      Element element;
      element.start = at;
      ++at;
      element.name = NameAt(s, at);
      if (element.name.empty()) return false;
      attributes.clear();
      const bool signature = element.name == "Signature";
      if (!Attributes(s, at, attributes, open.empty() || signature)) return false;
      element.startEnd = at;
      if (!attributes.empty()) withAttributes.push_back(element.start);
      if (signature) {
        // One earlier signature, a child of the root in the signature namespace.
        if (hasSignature_ || open.size() != 1 || attributes.size() != 1 || attributes[0].name != "xmlns" ||
            attributes[0].value != kXmlDsigNamespace)
          return false;
        hasSignature_ = inSignature_ = true;
        this->signature = element;
      }
      if (open.empty()) {
        root = element;
        rootAttributes = attributes;
      }
      if (!found_ && !inSignature_ && element.name == wanted) {
        found_ = true;
        target = element;
        wantedDepth_ = open.size() + 1;
      }
      open.push_back(element.name);
      if (open.size() > kMaxDepth) return false;
    }
    // Blanks after the root are not written back.
    while (at < s.size() && s[at] == ' ') ++at;
    return done && at == s.size();
  }

  bool Found() const { return found_; }
  bool HasSignature() const { return hasSignature_; }

  Element root;
  Element signature;  // an earlier signature, replaced by the new one
  std::vector<Attribute> rootAttributes;
  Element target;
  std::vector<std::size_t> withAttributes;  // where the start tags with attributes begin, in order

 private:
  static bool Text(std::string_view s, std::size_t& at) {
    while (at < s.size() && s[at] != '<') {
      const auto b = static_cast<unsigned char>(s[at]);
      if (b == '&') {
        if (!EscapeAt(s, at, false)) return false;
        at += EscapeLength(s, at);
      } else if (b == '>') {
        return false;
      } else if (b >= 0x20 && b < 0x80) {
        ++at;
      } else if (!xml::XmlCharAt(s, at)) {
        return false;
      }
    }
    return true;
  }

  // ` name="value"`... then ">"; a default namespace declaration only where
  // `declares` allows it, before the other attributes.
  static bool Attributes(std::string_view s, std::size_t& at, std::vector<Attribute>& out, bool declares) {
    while (true) {
      if (at >= s.size()) return false;
      if (s[at] == '>') {
        ++at;
        return true;
      }
      if (s[at] != ' ') return false;
      ++at;
      Attribute a;
      a.name = NameAt(s, at);
      if (a.name.empty() || at + 1 >= s.size() || s[at] != '=' || s[at + 1] != '"') return false;
      if (a.name == "xmlns" && (!declares || !out.empty())) return false;
      at += 2;
      const std::size_t value = at;
      while (at < s.size() && s[at] != '"') {
        if (s[at] == '&') {
          if (!EscapeAt(s, at, true)) return false;
          at += EscapeLength(s, at);
        } else if (s[at] == '<' || s[at] == '>' || s[at] == '\t' || !xml::XmlCharAt(s, at)) {
          return false;
        }
      }
      if (at >= s.size()) return false;
      a.value = s.substr(value, at - value);
      ++at;
      if (a.name == "xmlns" && !AbsoluteOrEmpty(a.value)) return false;
      for (const Attribute& other : out)
        if (other.name == a.name) return false;
      out.push_back(a);
    }
  }

  // A namespace name that the canonical form accepts: empty or with a scheme.
  static bool AbsoluteOrEmpty(std::string_view uri) {
    if (uri.empty()) return true;
    if (uri.find('&') != std::string_view::npos || !xml::AsciiNameStart(uri[0])) return false;
    const std::size_t colon = uri.find(':');
    if (colon == std::string_view::npos) return false;
    return std::all_of(uri.begin(), uri.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
      return xml::AsciiNameChar(c) || c == '+';
    }) && uri.find('_') > colon;
  }

  bool found_ = false;
  bool hasSignature_ = false;
  bool inSignature_ = false;
  std::size_t wantedDepth_ = 0;
};

// An attribute value as the canonical form writes it.
void AppendCanonicalValue(std::string& out, std::string_view written) {
  for (std::size_t i = 0; i < written.size();) {
    if (written[i] == '&' && written.substr(i).starts_with("&gt;")) {
      out += '>';
      i += 4;
    } else {
      out += written[i++];
    }
  }
}

// Canonical XML 1.0 of the element [from, to) of the written text: each start
// tag with its namespace declaration (the root's default namespace on the
// first), then its attributes in name order; text and end tags as written.
// `withAttributes`: where the text's start tags with attributes begin, in
// order; the text between them stands as written.
std::string Canonical(std::string_view s, std::size_t from, std::size_t to, std::string_view ns,
                      const std::vector<std::size_t>& withAttributes) {
  std::string out;
  out.reserve(to - from + 64);
  bool first = true;
  std::size_t copied = from;  // the text before it is in `out`
  std::vector<Attribute> attributes;
  auto next = std::upper_bound(withAttributes.begin(), withAttributes.end(), from);
  for (std::size_t lt = from; lt < to;) {
    std::size_t at = lt + 1;
    const std::string_view name = NameAt(s, at);
    out.append(s.substr(copied, lt - copied));
    attributes.clear();
    while (s[at] == ' ') {
      ++at;
      Attribute a;
      a.name = NameAt(s, at);
      at += 2;
      const std::size_t close = s.find('"', at);
      a.value = s.substr(at, close - at);
      at = close + 1;
      attributes.push_back(a);
    }
    ++at;  // ">"
    copied = at;
    out += '<';
    out += name;
    std::string_view declared;
    bool declares = false;
    for (const Attribute& a : attributes) {
      if (a.name == "xmlns") {
        declares = true;
        declared = a.value;
      }
    }
    if (first && !declares && !ns.empty()) {
      declares = true;
      declared = ns;
    }
    if (declares && !declared.empty() && (first || declared != ns)) {
      out += " xmlns=\"";
      out += declared;
      out += '"';
    }
    std::erase_if(attributes, [](const Attribute& a) { return a.name == "xmlns"; });
    std::sort(attributes.begin(), attributes.end(),
              [](const Attribute& a, const Attribute& b) { return a.name < b.name; });
    for (const Attribute& a : attributes) {
      out += ' ';
      out += a.name;
      out += "=\"";
      AppendCanonicalValue(out, a.value);
      out += '"';
    }
    out += '>';
    first = false;
    lt = next == withAttributes.end() ? to : *next++;
  }
  out.append(s.substr(copied, to - copied));
  return out;
}

// The template as the library writes it: "<X a="v" />" becomes "<X a="v"></X>".
std::string WrittenTemplate(std::string_view templ) {
  std::string out;
  std::size_t at = 0;
  for (std::size_t close; (close = templ.find(" />", at)) != std::string_view::npos;) {
    const std::size_t lt = templ.rfind('<', close);
    std::size_t nameEnd = lt + 1;
    NameAt(templ, nameEnd);
    out.append(templ.substr(at, close - at));
    out += "></";
    out.append(templ.substr(lt + 1, nameEnd - lt - 1));
    out += '>';
    at = close + 3;
  }
  out.append(templ.substr(at));
  return out;
}

void Fill(std::string& text, std::string_view element, const std::string& value) {
  const std::string empty = "<" + std::string(element) + "></" + std::string(element) + ">";
  const std::size_t at = text.find(empty);
  text.insert(at + element.size() + 2, value);
}

bool PlainUri(std::string_view uri) {
  return std::all_of(uri.begin(), uri.end(), [](char c) { return xml::AsciiNameChar(c); });
}

}  // namespace

std::optional<std::string> SignWithoutTree(std::string_view text, bool keepDeclaration,
                                           std::string_view docElement, std::string_view infElement,
                                           std::string_view uri, std::string_view idSignature,
                                           TSSLDgst digest, const TextSigner& signer) {
  if (text.size() > kMaxText || !idSignature.empty() || !PlainUri(uri)) return std::nullopt;
  constexpr std::string_view kDeclarations[] = {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                                                "<?xml version=\"1.0\" encoding=\"utf-8\"?>"};
  std::size_t body = std::string_view::npos;
  for (std::string_view d : kDeclarations)
    if (text.starts_with(d)) body = d.size();
  if (body == std::string_view::npos) return std::nullopt;

  const std::string_view wanted = infElement.substr(infElement.find(':') + 1);
  WrittenForm form;
  if (!form.Read(text, body, wanted)) return std::nullopt;
  const std::string_view docName = docElement.substr(docElement.find(':') + 1);
  if (!docElement.empty() && docName != form.root.name) return std::nullopt;
  if (!uri.empty() && !form.Found()) return std::nullopt;
  // The whole document without its earlier signature is left to the tree.
  if (form.HasSignature() && uri.empty()) return std::nullopt;

  std::string_view ns;
  for (const Attribute& a : form.rootAttributes)
    if (a.name == "xmlns") ns = a.value;
  const Element& signedElement = uri.empty() ? form.root : form.target;
  const std::string canonical = Canonical(text, signedElement.start, signedElement.end, ns, form.withAttributes);

  std::string signature = WrittenTemplate(BuildSignatureTemplate(uri, true, "", digest));
  Fill(signature, "DigestValue", signer.digest(canonical));
  const std::size_t infoStart = signature.find("<SignedInfo>");
  const std::size_t infoEnd = signature.find("</SignedInfo>") + 13;
  std::string signedInfo = signature.substr(infoStart, infoEnd - infoStart);
  signedInfo.insert(11, " xmlns=\"" + std::string(kXmlDsigNamespace) + "\"");
  Fill(signature, "SignatureValue", signer.sign(signedInfo));
  Fill(signature, "X509Certificate", signer.certificate());

  std::string result;
  result.reserve(text.size() + signature.size() + 64);
  if (keepDeclaration) result = kDeclarations[0];
  const std::size_t kept = form.HasSignature() ? form.signature.start : form.root.endStart;
  result.append(text.substr(form.root.start, kept - form.root.start));
  result += signature;
  result.append(text.substr(form.root.endStart, form.root.end - form.root.endStart));
  return result;
}

}  // namespace velnor::xmlsign
