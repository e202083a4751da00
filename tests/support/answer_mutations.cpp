/*
 * Turns an answer and its XSD schema into plans for mutants, and carries out a chosen plan on a
 * fresh parse of the answer. The schema is read twice: as trees in which the walk looks up
 * declarations, and compiled for validation. Mutations and Apply run the same walk, so a field,
 * kind and variant picked from one answer can be found again in another, with the value computed
 * from the answer at hand. Plans name places by steps, not by node pointers, and so outlive the
 * tree they were made from. RootIn and WithRoot work on plain text, taking the answer out of its
 * envelope and putting a mutant back.
 */
#include "tests/support/answer_mutations.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "tests/support/access_key_digit.h"

namespace velnor::test {
namespace {

// Compared with the namespace of a schema node, so the prefix a schema file uses for XSD does not
// matter.
constexpr std::string_view kXsd = "http://www.w3.org/2001/XMLSchema";
constexpr const char* kOtherNamespace = "urn:velnor:outro-namespace";
// How many of an enumeration's other values are tried.
constexpr std::size_t kEnumerationValues = 2;

std::string Text(const xmlChar* text) { return text == nullptr ? std::string() : reinterpret_cast<const char*>(text); }
const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

// An absent attribute and an empty one both give an empty string. xmlGetProp hands back a copy
// that the caller must free, hence the copy into a std::string first.
std::string Attr(const xmlNode* node, const char* name) {
  xmlChar* value = xmlGetProp(node, X(name));
  std::string result = Text(value);
  xmlFree(value);
  return result;
}

bool IsXsd(const xmlNode* node, std::string_view name) {
  return node != nullptr && node->type == XML_ELEMENT_NODE && node->ns != nullptr && Text(node->ns->href) == kXsd &&
         Text(node->name) == name;
}

// Text and comments between the elements are skipped. The result is a list taken at the time of
// the call, not a live view of the tree.
std::vector<xmlNode*> Elements(const xmlNode* parent) {
  std::vector<xmlNode*> children;
  if (parent == nullptr) return children;
  for (xmlNode* child = parent->children; child != nullptr; child = child->next)
    if (child->type == XML_ELEMENT_NODE) children.push_back(child);
  return children;
}

using Doc = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

// The result is null when the text is not well formed, so callers must test it. Blank text nodes
// are dropped and nothing is fetched from the network.
Doc Parse(std::string_view text) {
  return Doc(xmlReadMemory(text.data(), static_cast<int>(text.size()), "answer.xml", nullptr,
                           XML_PARSE_NONET | XML_PARSE_NOBLANKS),
             xmlFreeDoc);
}

// Dumps the root element alone, unindented and without an XML declaration, so that the text can be
// put back inside an envelope.
std::string Serialized(xmlDoc* doc) {
  xmlNode* root = xmlDocGetRootElement(doc);
  if (root == nullptr) return {};
  xmlBuffer* buffer = xmlBufferCreate();
  xmlNodeDump(buffer, doc, root, 0, 0);
  std::string text(reinterpret_cast<const char*>(xmlBufferContent(buffer)), static_cast<std::size_t>(xmlBufferLength(buffer)));
  xmlBufferFree(buffer);
  return text;
}

// A simple type as the mutations need it.
struct SimpleType {
  std::vector<std::string> names;  // its named types, most derived first
  std::vector<std::string> enumerations;
  std::string builtin;  // the XSD type it ends in
};

// How to make one mutant of an answer: where, what.
struct Plan {
  // Holds strings and steps but no nodes, so it stays usable after the document it was made from
  // is freed and can be performed on another parse of it.
  Mutation mutation;
  std::vector<std::string> path{};  // the field's steps
  // kAdded: the parent's steps, the element before which to add (empty:
  // at the parent's end), the name and namespace.
  std::vector<std::string> parent{};
  std::vector<std::string> before{};
  std::string name{}, ns{};
  // When set, Perform finds the owner by `parent` and the attribute by `name`, and does not look
  // at `path`.
  bool attribute = false;
};

// "a/b[2]/c" gives "a", "b[2]" and "c"; the occurrence is left in place for Find to read. A text
// without a slash gives one step.
std::vector<std::string> Steps(const std::string& field) {
  std::vector<std::string> steps;
  std::size_t from = 0;
  for (std::size_t at; (at = field.find('/', from)) != std::string::npos; from = at + 1)
    steps.push_back(field.substr(from, at - from));
  steps.push_back(field.substr(from));
  return steps;
}

// The element the steps name from the root; null when absent.
xmlNode* Find(xmlDoc* doc, const std::vector<std::string>& steps) {
  xmlNode* node = xmlDocGetRootElement(doc);
  if (steps.empty() || node == nullptr) return nullptr;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    std::string name = steps[i];
    std::size_t occurrence = 1;
    // The count starts at 1, and a step without brackets means the first. For "procEventoNFe[2]",
    // stoul reads 2 and stops at the bracket, and the loop below takes the second child of that
    // name.
    if (const std::size_t open = name.find('['); open != std::string::npos) {
      occurrence = std::stoul(name.substr(open + 1));
      name = name.substr(0, open);
    }
    // The first step names the root itself, not a child of it, so it is compared and then passed
    // over.
    if (i == 0) {
      if (Text(node->name) != name) return nullptr;
      continue;
    }
    xmlNode* found = nullptr;
    // Names are compared without their namespace. The count goes down at each child of that name,
    // and the child that brings it to 0 is the one meant.
    for (xmlNode* child : Elements(node))
      if (Text(child->name) == name && --occurrence == 0) {
        found = child;
        break;
      }
    if (found == nullptr) return nullptr;
    node = found;
  }
  return node;
}

// Removes the old children first, since xmlNodeAddContent appends. It also takes raw text, so a
// value holding & or < needs no escaping beforehand.
void SetText(xmlNode* node, const std::string& value) {
  while (node->children != nullptr) {
    xmlNode* child = node->children;
    xmlUnlinkNode(child);
    xmlFreeNode(child);
  }
  xmlNodeAddContent(node, X(value.c_str()));
}

// Makes the mutant in `doc`; false when the answer holds no such field.
bool Perform(xmlDoc* doc, const Plan& plan) {
  const MutationKind kind = plan.mutation.kind;
  if (kind == MutationKind::kAdded) {
    xmlNode* parent = Find(doc, plan.parent);
    if (parent == nullptr) return false;
    if (plan.attribute) {
      // An attribute already there is refused, because xmlSetProp would overwrite it and the
      // mutant would be another value instead of an addition.
      if (xmlHasProp(parent, X(plan.name.c_str())) != nullptr) return false;
      xmlSetProp(parent, X(plan.name.c_str()), X(plan.mutation.value.c_str()));
      return true;
    }
    xmlNode* added = xmlNewDocNode(doc, nullptr, X(plan.name.c_str()), nullptr);
    xmlNodeAddContent(added, X(plan.mutation.value.c_str()));
    // With no later element to stand before, the new one goes to the parent's end. Where the later
    // element repeats, its steps carry no occurrence, so the first of them is taken.
    if (xmlNode* before = plan.before.empty() ? nullptr : Find(doc, plan.before))
      xmlAddPrevSibling(before, added);
    else
      xmlAddChild(parent, added);
    // The node was made without a namespace; it takes the parent's, since otherwise the schema
    // would not recognise it as the declared field.
    xmlSetNs(added, parent->ns);
    return true;
  }
  if (plan.attribute) {
    xmlNode* owner = Find(doc, plan.parent);
    xmlAttr* attribute = owner == nullptr ? nullptr : xmlHasProp(owner, X(plan.name.c_str()));
    if (attribute == nullptr) return false;
    // Read before the switch, because xmlRemoveProp frees the attribute and the namespace case
    // still needs its value to write it again.
    const std::string value = Attr(owner, plan.name.c_str());
    switch (kind) {
      case MutationKind::kRemoved: xmlRemoveProp(attribute); break;
      case MutationKind::kOtherValue: xmlSetProp(owner, X(plan.name.c_str()), X(plan.mutation.value.c_str())); break;
      case MutationKind::kOtherNamespace: {
        xmlRemoveProp(attribute);
        xmlNs* ns = xmlNewNs(owner, X(kOtherNamespace), X("o"));
        xmlSetNsProp(owner, ns, X(plan.name.c_str()), X(value.c_str()));
        break;
      }
      // An attribute cannot stand twice on an element, so doubling has no meaning here.
      default: return false;
    }
    return true;
  }
  xmlNode* node = Find(doc, plan.path);
  if (node == nullptr) return false;
  switch (kind) {
    case MutationKind::kRemoved:
      // The root can be neither removed nor doubled, as a document has exactly one. The walk still
      // lists both for the root, and Apply answers them with nullopt.
      if (node == xmlDocGetRootElement(doc)) return false;
      xmlUnlinkNode(node);
      xmlFreeNode(node);
      break;
    case MutationKind::kDoubled:
      if (node == xmlDocGetRootElement(doc)) return false;
      // The 1 asks for a deep copy: attributes and descendants are doubled along with the element.
      xmlAddNextSibling(node, xmlDocCopyNode(node, doc, 1));
      break;
    case MutationKind::kOtherValue: SetText(node, plan.mutation.value); break;
    case MutationKind::kOtherNamespace: {
      // A prefix of its own: what it holds stays where it was.
      xmlNs* ns = xmlNewNs(node, X(kOtherNamespace), X("o"));
      xmlSetNs(node, ns);
      break;
    }
    case MutationKind::kAdded: return false;
  }
  return true;
}

// The digits with the number they write moved by `by`, keeping their width.
std::string Moved(const std::string& digits, long long by) {
  std::string result = digits;
  int carry = static_cast<int>(by);
  for (auto it = result.rbegin(); it != result.rend() && carry != 0; ++it) {
    int digit = (*it - '0') + carry;
    carry = 0;
    while (digit > 9) digit -= 10, ++carry;
    while (digit < 0) digit += 10, --carry;
    *it = static_cast<char>('0' + digit);
  }
  return result;
}

bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A CNPJ's or CPF's check digits after its first digits.
std::string WithCnpjDigits(std::string base) {
  for (int round = 0; round < 2; ++round) {
    int sum = 0, weight = 2;
    for (auto it = base.rbegin(); it != base.rend(); ++it) {
      sum += (*it - '0') * weight;
      weight = weight == 9 ? 2 : weight + 1;
    }
    const int rest = sum % 11;
    base += static_cast<char>('0' + (rest < 2 ? 0 : 11 - rest));
  }
  return base;
}
// Unlike the CNPJ's, these weights do not start over at 9: they fall from the length plus one down
// to 2, so 10 to 2 for nine digits and 11 to 2 for ten. "111444777" sums to 162, remainder 8,
// digit 3; then to 204, remainder 6, digit 5.
std::string WithCpfDigits(std::string base) {
  for (int round = 0; round < 2; ++round) {
    int sum = 0, weight = static_cast<int>(base.size()) + 1;
    for (const char c : base) sum += (c - '0') * weight--;
    const int rest = sum % 11;
    base += static_cast<char>('0' + (rest < 2 ? 0 : 11 - rest));
  }
  return base;
}

// Looks for `part` inside each name of the derivation chain, case sensitive, so a type derived
// from a named one matches as well as one whose name merely contains it.
bool Named(const SimpleType& type, std::string_view part) {
  return std::any_of(type.names.begin(), type.names.end(),
                     [part](const std::string& name) { return name.find(part) != std::string::npos; });
}

// Other values of the type, the likeliest to be taken first; the schema then
// keeps only those it validates.
std::vector<std::string> OtherValues(const SimpleType& type, const std::string& current) {
  std::vector<std::string> values;
  // Skips the current value, which would be no mutation, and duplicates, which would use up a
  // variant number for the same mutant.
  const auto add = [&](const std::string& value) {
    if (value != current && std::find(values.begin(), values.end(), value) == values.end()) values.push_back(value);
  };
  if (Named(type, "TStat")) {
    for (const std::string_view status : PublishedStatuses()) add(std::string(status));
    return values;
  }
  if (!type.enumerations.empty()) {
    for (const std::string& value : type.enumerations)
      if (value != current && values.size() < kEnumerationValues) add(value);
    return values;
  }
  // Of the 44 digits, 25 to 33 (counted from 0) are moved by one, the 25 before and the 9 after
  // are kept, and the last is recomputed. Returning here keeps out the plain digit moves, which
  // would leave the check digit unmatched.
  if ((Named(type, "TChNFe") || Named(type, "TChDFe")) && AllDigits(current) &&
      current.size() == 44) {
    // Another note of the issuer: its number moved, its check digit made anew.
    add(WithCheckDigit(current.substr(0, 25) + Moved(current.substr(25, 9), 1) + current.substr(34, 9)));
    return values;
  }
  // The check digits are cut off before the move and made anew after it. Adding 1000 leaves the
  // last three of the twelve digits alone and raises the fourth from the right, with any carry
  // going on to its left.
  if (Named(type, "TCnpj") && AllDigits(current) && current.size() == 14) {
    add(WithCnpjDigits(Moved(current.substr(0, 12), 1000)));
  } else if (Named(type, "TCpf") && AllDigits(current) && current.size() == 11) {
    add(WithCpfDigits(Moved(current.substr(0, 9), 1)));
  }
  if (type.builtin == "dateTime" || Named(type, "TDateTime") || Named(type, "DateTime")) {
    // A day earlier, the same time.
    if (current.size() >= 10 && current[4] == '-' && current[7] == '-') {
      std::string day = current;
      // Day "15" becomes "14" and "10" becomes "09". Day "01" goes forward to "02" instead, so the
      // month and year need not change.
      day.replace(8, 2, Moved(current.substr(8, 2), current.substr(8, 2) == "01" ? 1 : -1));
      add(day);
    }
  }
  // Changing one letter for another from the same alphabet keeps the length and padding, so the
  // text is still base64.
  if (type.builtin == "base64Binary" && !current.empty()) {
    std::string other = current;
    other[0] = other[0] == 'A' ? 'B' : 'A';
    add(other);
  }
  // The width is kept, so leading zeros survive: "007" gives "008" and "006". At the ends it
  // wraps: "9" gives "0" and "8".
  if (AllDigits(current)) {
    add(Moved(current, 1));
    add(Moved(current, -1));
  } else if (!current.empty()) {
    // Its last digit moved, else its text changed.
    const std::size_t digit = current.find_last_of("0123456789");
    if (digit != std::string::npos) {
      std::string other = current;
      // A 9 becomes 0 without a carry, so no other character changes.
      other[digit] = other[digit] == '9' ? '0' : static_cast<char>(other[digit] + 1);
      add(other);
    }
    add(std::string("Outro ") + current);
    // Moves the first character to the end: "abc" gives "bca". A single character is written
    // twice, since rotating it would change nothing.
    add(current.size() > 1 ? current.substr(1) + current.substr(0, 1) : current + current);
  }
  // The usual case for a field to be added, which has no current value to start from: one numeric
  // guess and one of text. If the schema validates neither, the field gets no plan.
  if (current.empty()) {
    add("1");
    add("Outro");
  }
  return values;
}

}  // namespace

// The order here is the order in which status variants are tried and numbered. The views point at
// static storage and stay valid after the call.
std::span<const std::string_view> PublishedStatuses() {
  static constexpr std::string_view kStatuses[] = {
      "101", "100", "150", "110", "302", "303", "205", "217", "104", "103", "105", "102", "563", "135",
      "136", "155", "151", "128", "573", "107", "108", "252", "204", "137", "138", "111", "999"};
  return kStatuses;
}

std::string_view NameOf(MutationKind kind) {
  switch (kind) {
    case MutationKind::kRemoved: return "removido";
    case MutationKind::kDoubled: return "dobrado";
    case MutationKind::kOtherValue: return "outro valor";
    case MutationKind::kOtherNamespace: return "outro namespace";
    case MutationKind::kAdded: return "acrescentado";
  }
  return "?";
}

struct AnswerMutator::Schema {
  // Owns the trees that the maps below point into, so a document must stay here as long as the
  // maps are used.
  std::vector<Doc> docs;
  std::set<std::string> loaded;
  // "namespace|name" of each global declaration, by kind.
  std::map<std::string, xmlNode*> elements, complexTypes, simpleTypes, groups, attributeGroups, attributes;
  // Stays null when the schema does not compile; the walk then runs without validating anything.
  std::unique_ptr<xmlSchema, decltype(&xmlSchemaFree)> compiled{nullptr, xmlSchemaFree};

  void Load(const std::filesystem::path& file) {
    const std::string key = std::filesystem::weakly_canonical(file).string();
    // Noted before the file is read, so schemas that include each other, or one reached by two
    // ways, are loaded once and the recursion ends. The canonical path makes different spellings
    // of one file equal.
    if (!loaded.insert(key).second) return;
    Doc doc(xmlReadFile(file.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS), xmlFreeDoc);
    if (!doc) throw std::runtime_error("esquema não lido: " + file.string());
    xmlNode* root = xmlDocGetRootElement(doc.get());
    const std::string ns = Attr(root, "targetNamespace");
    for (xmlNode* child : Elements(root)) {
      const std::string name = Attr(child, "name");
      const std::string id = ns + "|" + name;
      if (IsXsd(child, "include") || IsXsd(child, "import")) {
        const std::string location = Attr(child, "schemaLocation");
        // Locations are relative to the file that names them, not to the first schema. A file that
        // cannot be read throws, here as for the first one.
        if (!location.empty()) Load(file.parent_path() / location);
      } else if (IsXsd(child, "element")) {
        elements[id] = child;
      } else if (IsXsd(child, "complexType")) {
        complexTypes[id] = child;
      } else if (IsXsd(child, "simpleType")) {
        simpleTypes[id] = child;
      } else if (IsXsd(child, "group")) {
        groups[id] = child;
      } else if (IsXsd(child, "attributeGroup")) {
        attributeGroups[id] = child;
      } else if (IsXsd(child, "attribute")) {
        attributes[id] = child;
      }
    }
    docs.push_back(std::move(doc));
  }

  // "namespace|name" of a QName written at `at`.
  static std::string Resolved(xmlNode* at, const std::string& qname) {
    const std::size_t colon = qname.find(':');
    const std::string prefix = colon == std::string::npos ? std::string() : qname.substr(0, colon);
    xmlNs* ns = xmlSearchNs(at->doc, at, prefix.empty() ? nullptr : X(prefix.c_str()));
    return (ns != nullptr ? Text(ns->href) : std::string()) + "|" +
           (colon == std::string::npos ? qname : qname.substr(colon + 1));
  }
  static std::string TargetOf(const xmlNode* node) { return Attr(xmlDocGetRootElement(node->doc), "targetNamespace"); }
  static xmlNode* Lookup(const std::map<std::string, xmlNode*>& map, const std::string& id) {
    const auto found = map.find(id);
    return found == map.end() ? nullptr : found->second;
  }

  // What a complex type declares: its child elements in order, whether it
  // takes any element, its attributes.
  struct Content {
    std::vector<xmlNode*> elements;
    bool any = false;
    std::vector<xmlNode*> attributes;
    xmlNode* simple = nullptr;  // the simple type of a simple content
    std::string simpleBase;     // or its name
  };

  // Flattens nested sequences, choices and named groups into one list in document order. Which
  // branches exclude each other is lost here; an element added against a choice is left to
  // validation to reject.
  void Particles(xmlNode* group, Content& content) const {
    for (xmlNode* child : Elements(group)) {
      // Kept as written: an element given by `ref` is not resolved here, and the walk resolves it
      // when it reaches such a child.
      if (IsXsd(child, "element")) {
        content.elements.push_back(child);
      } else if (IsXsd(child, "sequence") || IsXsd(child, "choice") || IsXsd(child, "all")) {
        Particles(child, content);
      } else if (IsXsd(child, "group")) {
        if (xmlNode* named = Lookup(groups, Resolved(child, Attr(child, "ref")))) Particles(named, content);
      } else if (IsXsd(child, "any")) {
        content.any = true;
      }
    }
  }

  void Attributes(xmlNode* holder, Content& content) const {
    for (xmlNode* child : Elements(holder)) {
      if (IsXsd(child, "attribute")) {
        const std::string ref = Attr(child, "ref");
        // A reference is replaced by the global declaration, which carries the name and type. One
        // that is not found is left out.
        xmlNode* declared = ref.empty() ? child : Lookup(attributes, Resolved(child, ref));
        if (declared != nullptr) content.attributes.push_back(declared);
      } else if (IsXsd(child, "attributeGroup")) {
        if (xmlNode* named = Lookup(attributeGroups, Resolved(child, Attr(child, "ref")))) Attributes(named, content);
      }
    }
  }

  void Complex(xmlNode* type, Content& content) const {
    for (xmlNode* child : Elements(type)) {
      if (IsXsd(child, "sequence") || IsXsd(child, "choice") || IsXsd(child, "all") || IsXsd(child, "group")) {
        Content inner;
        // Reads the whole type at once, every model group in it, so the loop stops after the
        // first; going on would collect the same elements again.
        Particles(type, inner);
        content.elements.insert(content.elements.end(), inner.elements.begin(), inner.elements.end());
        content.any = content.any || inner.any;
        break;
      }
    }
    Attributes(type, content);
    for (xmlNode* child : Elements(type)) {
      if (!IsXsd(child, "complexContent") && !IsXsd(child, "simpleContent")) continue;
      for (xmlNode* derivation : Elements(child)) {
        if (!IsXsd(derivation, "extension") && !IsXsd(derivation, "restriction")) continue;
        const std::string base = Resolved(derivation, Attr(derivation, "base"));
        if (IsXsd(child, "simpleContent")) {
          // The base of a simple content may be a complex type that itself has simple content, so
          // it is followed until a base that is no known complex type. That one is kept by name as
          // well, because a built-in type has no node to look up.
          if (xmlNode* named = Lookup(complexTypes, base)) {
            Complex(named, content);
          } else {
            content.simple = Lookup(simpleTypes, base);
            content.simpleBase = base;
          }
        } else if (IsXsd(derivation, "extension")) {
          // An extension's own elements come after those of its base, so the base is read first. A
          // restriction writes out again the elements it keeps, so its base is not read.
          if (xmlNode* named = Lookup(complexTypes, base)) Complex(named, content);
        }
        Particles(derivation, content);
        Attributes(derivation, content);
      }
    }
  }

  // The simple type named `id` ("namespace|name") or declared at `node`.
  SimpleType Simple(const std::string& id, xmlNode* node) const {
    SimpleType type;
    std::string next = id;
    // The limit ends the walk even if types name each other in a circle.
    for (int depth = 0; depth < 16; ++depth) {
      if (node == nullptr && !next.empty()) {
        if (next.starts_with(std::string(kXsd) + "|")) {
          type.builtin = next.substr(kXsd.size() + 1);
          return type;
        }
        node = Lookup(simpleTypes, next);
        if (node == nullptr) return type;
        type.names.push_back(next.substr(next.find('|') + 1));
      }
      if (node == nullptr) return type;
      xmlNode* restriction = nullptr;
      for (xmlNode* child : Elements(node))
        if (IsXsd(child, "restriction")) restriction = child;
      if (restriction == nullptr) {
        type.builtin = "string";  // a list or union
        return type;
      }
      // The first list met is the most derived one and the narrowest, so those of its bases are
      // not read over it.
      if (type.enumerations.empty())
        for (xmlNode* facet : Elements(restriction))
          if (IsXsd(facet, "enumeration")) type.enumerations.push_back(Attr(facet, "value"));
      const std::string base = Attr(restriction, "base");
      node = nullptr;
      next.clear();
      if (!base.empty()) {
        next = Resolved(restriction, base);
      } else {
        for (xmlNode* child : Elements(restriction))
          if (IsXsd(child, "simpleType")) node = child;
      }
    }
    return type;
  }
};

namespace {

// The walk of an answer beside its schema, making each field's plans.
class Walk {
 public:
  // `only`: the one field whose plans are wanted; empty for all.
  Walk(const AnswerMutator::Schema& schema, xmlDoc* doc, std::string_view text, std::vector<Plan>& plans,
       std::string_view only = {})
      : schema_(schema), doc_(doc), text_(text), plans_(plans), only_(only) {
    // Finds out whether the answer as it stands validates, because mutants can be judged by the
    // schema only if it does. The empty handler keeps validation messages off the error output.
    if (schema_.compiled) {
      std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)> check(
          xmlSchemaNewValidCtxt(schema_.compiled.get()), xmlSchemaFreeValidCtxt);
      xmlSchemaSetValidStructuredErrors(check.get(), [](void*, xmlErrorPtr) {}, nullptr);
      validates_ = xmlSchemaValidateDoc(check.get(), doc_) == 0;
    }
  }

  void Root() {
    xmlNode* root = xmlDocGetRootElement(doc_);
    const std::string id = (root->ns != nullptr ? Text(root->ns->href) : std::string()) + "|" + Text(root->name);
    xmlNode* declared = AnswerMutator::Schema::Lookup(schema_.elements, id);
    // The schema given to the mutator must declare the answer's root as a global element, in the
    // same namespace; otherwise there is nothing to walk beside it.
    if (declared == nullptr) throw std::runtime_error("raiz sem declaração no esquema: " + Text(root->name));
    Element(root, declared, Text(root->name), Text(root->name));
  }

 private:
  // Walks one element of the answer with its declaration, then its children, depth first. `path`
  // carries occurrences and finds the node again; `plain` leaves them out and tells which declared
  // field it is.
  void Element(xmlNode* node, xmlNode* declared, const std::string& path, const std::string& plain) {
    if (const std::string ref = Attr(declared, "ref"); !ref.empty())
      if (xmlNode* global = AnswerMutator::Schema::Lookup(schema_.elements,
                                                          AnswerMutator::Schema::Resolved(declared, ref)))
        declared = global;
    for (const MutationKind kind : {MutationKind::kRemoved, MutationKind::kDoubled, MutationKind::kOtherNamespace})
      Add(Plan{.mutation = {path, plain, kind}, .path = Steps(path)});

    xmlNode* complex = nullptr;
    xmlNode* simple = nullptr;
    std::string simpleId;
    if (const std::string type = Attr(declared, "type"); !type.empty()) {
      const std::string id = AnswerMutator::Schema::Resolved(declared, type);
      complex = AnswerMutator::Schema::Lookup(schema_.complexTypes, id);
      // A named type that is no complex type here is taken as simple, which covers the built-in
      // ones too.
      if (complex == nullptr) simpleId = id;
    } else {
      for (xmlNode* child : Elements(declared)) {
        if (IsXsd(child, "complexType")) complex = child;
        if (IsXsd(child, "simpleType")) simple = child;
      }
      if (complex == nullptr && simple == nullptr) {
        Untyped(node, path, plain);
        return;
      }
    }
    if (complex == nullptr) {
      Values(path, plain, schema_.Simple(simpleId, simple), Steps(path), false, "");
      return;
    }
    AnswerMutator::Schema::Content content;
    schema_.Complex(complex, content);
    if (content.simple != nullptr || !content.simpleBase.empty())
      Values(path, plain, schema_.Simple(content.simpleBase, content.simple), Steps(path), false, "");
    Attributes(node, content, path, plain);

    // Counts each name among the children. It numbers repeats, and after the loop tells which
    // declared fields the answer leaves out.
    std::map<std::string, std::size_t> seen;
    const std::vector<xmlNode*> children = Elements(node);
    for (xmlNode* child : children) {
      const std::string name = Text(child->name);
      const std::size_t occurrence = ++seen[name];
      // The first of a name has no suffix and the second gets "[2]", the form that Find reads.
      const std::string childPath = path + "/" + name + (occurrence > 1 ? "[" + std::to_string(occurrence) + "]" : "");
      const auto declaredChild =
          std::find_if(content.elements.begin(), content.elements.end(), [&](xmlNode* element) {
            std::string childName = Attr(element, "name");
            if (childName.empty()) {
              const std::string ref = Attr(element, "ref");
              // A declaration by reference has no name of its own, so the part of `ref` after the
              // prefix is compared: "ds:Signature" matches a child named Signature.
              childName = ref.substr(ref.find(':') == std::string::npos ? 0 : ref.find(':') + 1);
            }
            return childName == name;
          });
      if (declaredChild != content.elements.end())
        Element(child, *declaredChild, childPath, plain + "/" + name);
      else
        Untyped(child, childPath, plain + "/" + name);
    }
    // Fields of a simple type the answer leaves out, added with a value of
    // their type where the schema puts them.
    for (std::size_t k = 0; k < content.elements.size(); ++k) {
      xmlNode* element = content.elements[k];
      const std::string name = Attr(element, "name");
      const std::string type = Attr(element, "type");
      // Declarations by reference have no name and are passed over, as are fields the answer
      // already holds. Complex types are skipped below, since one text value could not fill them.
      if (name.empty() || seen.count(name) != 0) continue;
      const std::string id = type.empty() ? std::string() : AnswerMutator::Schema::Resolved(element, type);
      xmlNode* inline_ = nullptr;
      for (xmlNode* child : Elements(element))
        if (IsXsd(child, "simpleType")) inline_ = child;
      if ((id.empty() && inline_ == nullptr) || AnswerMutator::Schema::Lookup(schema_.complexTypes, id) != nullptr)
        continue;
      // Before the first later field the answer holds.
      std::vector<std::string> before;
      // With a, b and c declared in that order and a and c in the answer, b is to go before c. If
      // no later field is found, `before` stays empty and b goes to the parent's end.
      for (std::size_t later = k + 1; later < content.elements.size() && before.empty(); ++later)
        if (const std::string laterName = Attr(content.elements[later], "name"); seen.count(laterName) != 0)
          before = Steps(path + "/" + laterName);
      const SimpleType simpleType = schema_.Simple(id, inline_);
      Values(path + "/" + name, plain + "/" + name, simpleType, Steps(path), false, name, before,
             node->ns != nullptr ? Text(node->ns->href) : std::string());
    }
  }

  void Attributes(xmlNode* node, const AnswerMutator::Schema::Content& content, const std::string& path,
                  const std::string& plain) {
    for (xmlNode* declared : content.attributes) {
      const std::string name = Attr(declared, "name");
      if (name.empty()) continue;
      const std::string field = path + "/@" + name;
      const std::string plainField = plain + "/@" + name;
      const std::string type = Attr(declared, "type");
      xmlNode* inline_ = nullptr;
      for (xmlNode* child : Elements(declared))
        if (IsXsd(child, "simpleType")) inline_ = child;
      const SimpleType simpleType =
          schema_.Simple(type.empty() ? std::string() : AnswerMutator::Schema::Resolved(declared, type), inline_);
      // An absent attribute can only be added, so it gets no removal or namespace plan.
      if (xmlHasProp(node, X(name.c_str())) == nullptr) {
        Values(field, plainField, simpleType, Steps(path), true, name);
        continue;
      }
      for (const MutationKind kind : {MutationKind::kRemoved, MutationKind::kOtherNamespace})
        Add(Plan{.mutation = {field, plainField, kind}, .parent = Steps(path), .name = name, .attribute = true});
      Values(field, plainField, simpleType, Steps(path), true, name);
    }
  }

  // An element the schema takes as any: its own mutations, each child's, and
  // another text for a leaf.
  void Untyped(xmlNode* node, const std::string& path, const std::string& plain) {
    for (const MutationKind kind : {MutationKind::kRemoved, MutationKind::kDoubled, MutationKind::kOtherNamespace})
      Add(Plan{.mutation = {path, plain, kind}, .path = Steps(path)});
    std::map<std::string, std::size_t> seen;
    const std::vector<xmlNode*> children = Elements(node);
    if (children.empty()) Values(path, plain, SimpleType{}, Steps(path), false, "");
    for (xmlNode* child : children) {
      const std::string name = Text(child->name);
      const std::size_t occurrence = ++seen[name];
      Untyped(child, path + "/" + name + (occurrence > 1 ? "[" + std::to_string(occurrence) + "]" : ""),
              plain + "/" + name);
    }
  }

  // The other values of a field (an element's text, an attribute's value, or
  // a field to add: `name` given and no element at `field`) that the schema
  // validates.
  void Values(const std::string& field, const std::string& plain, const SimpleType& type,
              const std::vector<std::string>& parent, bool attribute, const std::string& name,
              const std::vector<std::string>& before = {}, const std::string& ns = "") {
    // An element is to be added when a name is given. For an attribute the name is given in both
    // cases, so the answer itself is asked.
    const bool added = !attribute ? !name.empty() : xmlHasProp(Find(doc_, parent), X(name.c_str())) == nullptr;
    std::string current;
    if (!added) {
      if (attribute) {
        current = Attr(Find(doc_, parent), name.c_str());
      } else {
        xmlChar* content = xmlNodeGetContent(Find(doc_, Steps(field)));
        current = Text(content);
        xmlFree(content);
      }
    }
    const MutationKind kind = added ? MutationKind::kAdded : MutationKind::kOtherValue;
    // Leaves before any candidate is tried, because each one costs a parse of the answer and a
    // validation.
    if (!only_.empty() && field != only_) return;
    std::size_t variant = 0;
    const bool enumerated = Named(type, "TStat") || !type.enumerations.empty();
    // The variant counts accepted values only: if the second of three candidates is rejected, the
    // first and third become 0 and 1. Apply finds a mutant again by this number, so it relies on
    // the same candidates coming in the same order.
    for (const std::string& value : OtherValues(type, current)) {
      Plan plan{.mutation = {field, plain, kind, variant, value, enumerated}, .path = Steps(field), .parent = parent,
                .before = before, .name = name, .ns = ns, .attribute = attribute};
      if (!Valid(plan)) continue;
      Add(std::move(plan));
      ++variant;
    }
  }

  // Whether the mutant validates, when the answer itself does.
  bool Valid(const Plan& plan) const {
    if (!validates_) return true;
    // Works on a parse of its own, since Perform changes the tree and the walk is still going
    // through the original.
    Doc copy = Parse(text_);
    if (!copy || !Perform(copy.get(), plan)) return false;
    std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)> check(
        xmlSchemaNewValidCtxt(schema_.compiled.get()), xmlSchemaFreeValidCtxt);
    xmlSchemaSetValidStructuredErrors(check.get(), [](void*, xmlErrorPtr) {}, nullptr);
    return xmlSchemaValidateDoc(check.get(), copy.get()) == 0;
  }

  void Add(Plan plan) {
    if (only_.empty() || plan.mutation.field == only_) plans_.push_back(std::move(plan));
  }

  const AnswerMutator::Schema& schema_;
  xmlDoc* doc_;
  // This view and `only_` do not own their text, which must outlive the walk.
  std::string_view text_;
  std::vector<Plan>& plans_;
  std::string_view only_;
  // Also false when the schema did not compile, so Valid does not touch a null schema.
  bool validates_ = false;
};

// With `only`, the whole answer is still walked but just that field's plans are kept, numbered as
// in a full walk. Throws when the answer is not well formed, and so do Mutations and Apply.
std::vector<Plan> PlansOf(const AnswerMutator::Schema& schema, std::string_view root, std::string_view only = {}) {
  Doc doc = Parse(root);
  if (!doc) throw std::runtime_error("resposta malformada");
  std::vector<Plan> plans;
  Walk(schema, doc.get(), root, plans, only).Root();
  return plans;
}

}  // namespace

// Throws when a schema file cannot be read. A schema that is read but does not compile is no error
// here: `compiled` stays null and values are then planned without validation.
AnswerMutator::AnswerMutator(const std::filesystem::path& xsd) : schema_(std::make_unique<Schema>()) {
  schema_->Load(xsd);
  std::unique_ptr<xmlSchemaParserCtxt, decltype(&xmlSchemaFreeParserCtxt)> parser(
      xmlSchemaNewParserCtxt(xsd.c_str()), xmlSchemaFreeParserCtxt);
  xmlSchemaSetParserStructuredErrors(parser.get(), [](void*, xmlErrorPtr) {}, nullptr);
  schema_->compiled.reset(xmlSchemaParse(parser.get()));
}

// Defined here, where Schema is complete, because unique_ptr needs the full type to delete it.
AnswerMutator::~AnswerMutator() = default;

std::vector<Mutation> AnswerMutator::Mutations(std::string_view root) const {
  std::vector<Mutation> mutations;
  for (Plan& plan : PlansOf(*schema_, root)) mutations.push_back(std::move(plan.mutation));
  return mutations;
}

std::optional<std::string> AnswerMutator::Apply(std::string_view root, const Mutation& mutation) const {
  for (const Plan& plan : PlansOf(*schema_, root, mutation.field)) {
    // The value in `mutation` is not compared or used: the one written is that of the plan just
    // made from `root`. A mutation listed for a field holding "7" as value "8" writes "5" where
    // this answer holds "4".
    if (plan.mutation.field != mutation.field || plan.mutation.kind != mutation.kind ||
        plan.mutation.variant != mutation.variant)
      continue;
    Doc doc = Parse(root);
    if (!doc || !Perform(doc.get(), plan)) return std::nullopt;
    return Serialized(doc.get());
  }
  return std::nullopt;
}

// Finds the element by text search, without parsing, and gives an empty string if it is not there
// or not closed. `name` must not be empty, since the search moves on by its length.
std::string RootIn(std::string_view body, std::string_view name) {
  for (std::size_t at = 0; (at = body.find(name, at)) != std::string_view::npos; at += name.size()) {
    // The name must follow "<" or a prefix's colon, which passes over the same letters in text or
    // at the end of a longer name.
    if (at == 0 || (body[at - 1] != '<' && body[at - 1] != ':')) continue;
    const std::size_t open = body.rfind('<', at);
    const char after = at + name.size() < body.size() ? body[at + name.size()] : '\0';
    if (after != ' ' && after != '>') continue;
    // For "<nfe:retConsSitNFe ", the prefix is "nfe:" with its colon, so the end looked for is
    // "</nfe:retConsSitNFe>". Without a prefix it is empty and the same line serves.
    const std::string prefix(body.substr(open + 1, at - open - 1));
    const std::string close = "</" + prefix + std::string(name) + ">";
    const std::size_t end = body.find(close, at);
    if (end == std::string_view::npos) return {};
    return std::string(body.substr(open, end + close.size() - open));
  }
  return {};
}

// Returns the body unchanged when the element is not found, so a caller that needs the replacement
// must check for that itself. `root` is put in as it stands.
std::string WithRoot(std::string_view body, std::string_view name, std::string_view root) {
  const std::string found = RootIn(body, name);
  std::string result(body);
  if (found.empty()) return result;
  result.replace(result.find(found), found.size(), root);
  return result;
}

}  // namespace velnor::test
