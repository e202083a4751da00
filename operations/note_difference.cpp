// Two notes' infNFe walked side by side, element by element.

#include "operations/note_difference.h"

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "nfe/model/proc_nfe.h"
#include "platform/xml/outside_xml.h"

namespace velnor {
namespace {

constexpr std::string_view kWholeNote = "infNFe";

std::string_view NameOf(const xmlNode* node) { return reinterpret_cast<const char*>(node->name); }

bool IsNfeElement(const xmlNode* node, std::string_view name) {
  return node->type == XML_ELEMENT_NODE && node->ns != nullptr &&
         kNFeNamespace == reinterpret_cast<const char*>(node->ns->href) && NameOf(node) == name;
}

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

std::string Text(const xmlNode* node) {
  std::string text;
  for (const xmlNode* child = node->children; child != nullptr; child = child->next)
    if ((child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) && child->content != nullptr)
      text += reinterpret_cast<const char*>(child->content);
  return text;
}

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
  if (const xmlChar* item = xmlGetProp(const_cast<xmlNode*>(node), BAD_CAST "nItem")) {
    step += "[" + std::string(reinterpret_cast<const char*>(item)) + "]";
    xmlFree(const_cast<xmlChar*>(item));
  }
  return step;
}

// A date and time ("2026-12-15T10:20:30-03:00") without its time.
std::string_view DateOf(std::string_view dateTime) { return dateTime.substr(0, 10); }
std::string_view TimeOf(std::string_view dateTime) { return dateTime.size() > 10 ? dateTime.substr(10) : ""; }

class Walk {
 public:
  explicit Walk(const xmlNode* sentIde) {
    if (sentIde == nullptr) return;
    const xmlNode* emission = Child(sentIde, "dhEmi");
    const xmlNode* departure = Child(sentIde, "dhSaiEnt");
    departsAtEmission_ = emission && departure && TimeOf(Text(emission)) == TimeOf(Text(departure));
  }

  // The path of the first difference below `a` and `b`, empty when none.
  std::string Differs(const xmlNode* a, const xmlNode* b, const std::string& path) {
    const std::vector<const xmlNode*> as = Elements(a), bs = Elements(b);
    for (std::size_t i = 0; i < as.size() || i < bs.size(); ++i) {
      if (i >= as.size()) return path + Step(bs[i]);
      if (i >= bs.size()) return path + Step(as[i]);
      // A field added or left out shows as the sent note's element in its place.
      if (NameOf(as[i]) != NameOf(bs[i])) return path + Step(bs[i]);
      const std::string here = path + Step(as[i]);
      if (Attributes(as[i]) != Attributes(bs[i])) return here;
      if (Elements(as[i]).empty() && Elements(bs[i]).empty()) {
        if (!SameValue(here, Text(as[i]), Text(bs[i]))) return here;
        continue;
      }
      if (std::string below = Differs(as[i], bs[i], here + "/"); !below.empty()) return below;
    }
    return "";
  }

 private:
  bool SameValue(const std::string& path, const std::string& a, const std::string& b) const {
    if (path == "ide/dhEmi" || (path == "ide/dhSaiEnt" && departsAtEmission_)) return DateOf(a) == DateOf(b);
    return a == b;
  }

  bool departsAtEmission_ = false;
};

// The note's infNFe: below the root NFe, or the NFe of an nfeProc.
const xmlNode* InfNFeOf(const xmlDoc* doc) {
  const xmlNode* root = xmlDocGetRootElement(doc);
  if (root != nullptr && IsNfeElement(root, "nfeProc")) root = Child(root, "NFe");
  if (root == nullptr || !IsNfeElement(root, "NFe")) return nullptr;
  return Child(root, "infNFe");
}

}  // namespace

std::string FirstChangedField(std::string_view authorised, std::string_view sent) {
  try {
    const xml::ParsedXml a = xml::ParseOutsideXml(authorised);
    const xml::ParsedXml b = xml::ParseOutsideXml(sent);
    const xmlNode* infA = InfNFeOf(a.get());
    const xmlNode* infB = InfNFeOf(b.get());
    if (infA == nullptr || infB == nullptr || Attributes(infA) != Attributes(infB)) return std::string(kWholeNote);
    return Walk(Child(infB, "ide")).Differs(infA, infB, "");
  } catch (const std::exception&) {
    return std::string(kWholeNote);
  }
}

}  // namespace velnor
