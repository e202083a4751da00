// Two notes' infNFe walked side by side, element by element.

#include "operations/note_difference.h"

#include <cctype>
#include <exception>
#include <map>
#include <string>
#include <vector>

#include "nfe/model/proc_nfe.h"
#include "platform/xml/outside_xml.h"

namespace velnor {
namespace {

// What FirstChangedField answers when it can name no single field: a note is unreadable or lacks
// an infNFe, or the attributes of infNFe itself differ.
constexpr std::string_view kWholeNote = "infNFe";

// A view into the parsed tree, valid only while its document lives. libxml2 keeps the prefix
// apart, so this is the local name.
std::string_view NameOf(const xmlNode* node) { return reinterpret_cast<const char*>(node->name); }

// The null test on ns must come before href is read: an element in no namespace has a null ns, and
// it is not an NFe element.
bool IsNfeElement(const xmlNode* node, std::string_view name) {
  return node->type == XML_ELEMENT_NODE && node->ns != nullptr &&
         kNFeNamespace == reinterpret_cast<const char*>(node->ns->href) && NameOf(node) == name;
}

// Dropping text and comment nodes keeps indentation between tags from counting as a difference,
// and makes an index here the element's place among its siblings.
std::vector<const xmlNode*> Elements(const xmlNode* parent) {
  std::vector<const xmlNode*> elements;
  for (const xmlNode* child = parent->children; child != nullptr; child = child->next)
    if (child->type == XML_ELEMENT_NODE) elements.push_back(child);
  return elements;
}

const xmlNode* Child(const xmlNode* parent, std::string_view name) {
  for (const xmlNode* child : Elements(parent))
    if (IsNfeElement(child, name)) return child;
  return nullptr;
}

// Pieces are joined, so a value split over several text or CDATA nodes equals the same value in
// one node. Text inside child elements is not included.
std::string Text(const xmlNode* node) {
  std::string text;
  for (const xmlNode* child = node->children; child != nullptr; child = child->next)
    if ((child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) && child->content != nullptr)
      text += reinterpret_cast<const char*>(child->content);
  return text;
}

// One "name=value" line per attribute in document order, so the same attributes in another order
// compare as different.
std::string Attributes(const xmlNode* node) {
  std::string attributes;
  for (const xmlAttr* attribute = node->properties; attribute != nullptr; attribute = attribute->next) {
    attributes += reinterpret_cast<const char*>(attribute->name);
    attributes += '=';
    if (attribute->children != nullptr && attribute->children->content != nullptr)
      attributes += reinterpret_cast<const char*>(attribute->children->content);
    attributes += '\n';
  }
  return attributes;
}

// An element's step in a path: an item ("det") with its number.
std::string Step(const xmlNode* node) {
  std::string step(NameOf(node));
  // xmlGetProp returns a copy that the caller must free, or null when the attribute is absent;
  // then the step is the bare name.
  if (const xmlChar* item = xmlGetProp(const_cast<xmlNode*>(node), BAD_CAST "nItem")) {
    step += "[" + std::string(reinterpret_cast<const char*>(item)) + "]";
    xmlFree(const_cast<xmlChar*>(item));
  }
  return step;
}

// Keeps a reference, so the FilledInFields passed in must outlive the walk.
class Walk {
 public:
  explicit Walk(const FilledInFields& filledIn) : filledIn_(filledIn) {}

  // The path of the first difference below `a` and `b`, empty when none;
  // `place` names `b` among its ancestors' children.
  std::string Differs(const xmlNode* a, const xmlNode* b, const std::string& path, const std::string& place) {
    // Two positions are carried down together: `path`, built from names, is the answer given to
    // the caller, while `place`, built from indexes, is the key looked up in FilledInFields.
    const std::vector<const xmlNode*> as = Elements(a), bs = Elements(b);
    // Runs to the longer list, so an element that only one note has at the end is reported too.
    for (std::size_t i = 0; i < as.size() || i < bs.size(); ++i) {
      if (i >= as.size()) return path + Step(bs[i]);
      if (i >= bs.size()) return path + Step(as[i]);
      // A field added or left out shows as the sent note's element in its place.
      if (NameOf(as[i]) != NameOf(bs[i])) return path + Step(bs[i]);
      const std::string here = path + Step(as[i]);
      const std::string placeHere = place + std::to_string(i);
      // Attributes are compared strictly: FilledInFields lists only element texts, so nothing
      // excuses a difference here.
      if (Attributes(as[i]) != Attributes(bs[i])) return here;
      // Only when both are leaves do texts decide. If just one has children, the recursion below
      // runs out of elements on the other side and reports the first child.
      if (Elements(as[i]).empty() && Elements(bs[i]).empty()) {
        if (!filledIn_.SameGiven(placeHere, Text(as[i]), Text(bs[i]))) return here;
        continue;
      }
      if (std::string below = Differs(as[i], bs[i], here + "/", placeHere + "/"); !below.empty()) return below;
    }
    return "";
  }

 private:
  const FilledInFields& filledIn_;
};

// The fields whose text differs below `a` and `b`; false when their elements
// are not the same.
bool CollectDifferences(const xmlNode* a, const xmlNode* b, const std::string& place,
                        std::map<std::string, std::vector<bool>>& fields) {
  const std::vector<const xmlNode*> as = Elements(a), bs = Elements(b);
  // Places are indexes, so they name the same field in both notes only while the element lists
  // match one to one. Any mismatch gives up the whole collection.
  if (as.size() != bs.size()) return false;
  for (std::size_t i = 0; i < as.size(); ++i) {
    if (NameOf(as[i]) != NameOf(bs[i])) return false;
    const std::string here = place + std::to_string(i);
    const bool leafA = Elements(as[i]).empty(), leafB = Elements(bs[i]).empty();
    if (leafA != leafB) return false;
    if (!leafA) {
      if (!CollectDifferences(as[i], bs[i], here + "/", fields)) return false;
      continue;
    }
    const std::string textA = Text(as[i]), textB = Text(bs[i]);
    if (textA == textB) continue;
    // Example: "10:20:30" against "10:21:31" splits into 10 : 20 : 30 and 10 : 21 : 31, giving
    // false, false, true, false, true. The hour stays a given part; minutes and seconds are filled
    // in.
    const std::vector<std::string> partsA = FilledInFields::Parts(textA), partsB = FilledInFields::Parts(textB);
    std::vector<bool> filled;
    // With different part counts the parts cannot be paired, so `filled` stays empty, which
    // SameGiven reads as the whole text being filled in. Equal counts never leave it empty here,
    // since two empty texts were already skipped as equal.
    if (partsA.size() == partsB.size())
      for (std::size_t p = 0; p < partsA.size(); ++p) filled.push_back(partsA[p] != partsB[p]);
    fields.emplace(here, std::move(filled));
  }
  return true;
}

// The note's infNFe: below the root NFe, or the NFe of an nfeProc.
const xmlNode* InfNFeOf(const xmlDoc* doc) {
  const xmlNode* root = xmlDocGetRootElement(doc);
  // Child may return null for an nfeProc without an NFe, which is why the next line tests root
  // again.
  if (root != nullptr && IsNfeElement(root, "nfeProc")) root = Child(root, "NFe");
  if (root == nullptr || !IsNfeElement(root, "NFe")) return nullptr;
  return Child(root, "infNFe");
}

}  // namespace

// Joined again, the parts give back the text: "v1.10" becomes "v", "1", ".", "10". Outside digit
// runs a part is one byte, so an accented UTF-8 letter makes several.
std::vector<std::string> FilledInFields::Parts(std::string_view text) {
  std::vector<std::string> parts;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = at + 1;
    // The cast matters: isdigit is undefined for the negative values a plain char can take in
    // non-ASCII text.
    if (std::isdigit(static_cast<unsigned char>(text[at])))
      while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    parts.emplace_back(text.substr(at, end - at));
    at = end;
  }
  return parts;
}

FilledInFields FilledInFields::Between(std::string_view made, std::string_view madeAgain) {
  FilledInFields filledIn;
  try {
    // The node pointers below point into these documents, so both must stay alive until the
    // collection is done.
    const xml::ParsedXml a = xml::ParseOutsideXml(made);
    const xml::ParsedXml b = xml::ParseOutsideXml(madeAgain);
    const xmlNode* infA = InfNFeOf(a.get());
    const xmlNode* infB = InfNFeOf(b.get());
    // CollectDifferences may have stored fields before meeting a mismatch; clearing drops that
    // partial result. With none listed, SameGiven accepts only identical texts.
    if (infA == nullptr || infB == nullptr || !CollectDifferences(infA, infB, "", filledIn.fields_))
      filledIn.fields_.clear();
  } catch (const std::exception&) {
    filledIn.fields_.clear();
  }
  return filledIn;
}

bool FilledInFields::SameGiven(const std::string& place, const std::string& a, const std::string& b) const {
  if (a == b) return true;
  const auto field = fields_.find(place);
  // A place not listed did not change between the two makings, so its text comes from the input
  // and any difference is real.
  if (field == fields_.end()) return false;
  const std::vector<bool>& filled = field->second;
  if (filled.empty()) return true;
  const std::vector<std::string> partsA = Parts(a), partsB = Parts(b);
  // A text with another number of parts no longer lines up with the mask, so it counts as changed.
  if (partsA.size() != filled.size() || partsB.size() != filled.size()) return false;
  // With minutes and seconds filled in, "10:45:07" and "10:50:09" are the same, but "11:45:07"
  // differs from both in its hour.
  for (std::size_t p = 0; p < filled.size(); ++p)
    if (!filled[p] && partsA[p] != partsB[p]) return false;
  return true;
}

std::string FirstChangedField(std::string_view signedBefore, std::string_view sent, const FilledInFields& filledIn) {
  try {
    const xml::ParsedXml a = xml::ParseOutsideXml(signedBefore);
    const xml::ParsedXml b = xml::ParseOutsideXml(sent);
    const xmlNode* infA = InfNFeOf(a.get());
    const xmlNode* infB = InfNFeOf(b.get());
    // The walk starts at the children of infNFe, so its own attributes have to be compared here.
    if (infA == nullptr || infB == nullptr || Attributes(infA) != Attributes(infB)) return std::string(kWholeNote);
    // Both positions start empty, making the answer relative to infNFe. A signature standing
    // beside infNFe is outside the walk.
    return Walk(filledIn).Differs(infA, infB, "", "");
  } catch (const std::exception&) {
    return std::string(kWholeNote);
  }
}

}  // namespace velnor
