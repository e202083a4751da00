/*
 * Flattens two notes into maps from field path to text and reports where they differ, part by
 * part. FieldsOf parses a note, finds its infNFe and lets Collect walk it; PartsChangedBetween
 * compares two such maps. WithZoneOffsets widens a set of permitted changes, and FirstChangeBeyond
 * checks the found changes against it. Throughout, an empty list of flags stands for the whole
 * text, so it must not be confused with "nothing changed".
 */
#include "tests/operations/note_parts_changed.h"

#include <libxml/tree.h>

#include <cstddef>
#include <regex>

#include "operations/note_difference.h"
#include "platform/xml/outside_xml.h"

namespace velnor::test {
namespace {

// The view points into the node's own name, so it must not outlive the document.
std::string_view NameOf(const xmlNode* node) { return reinterpret_cast<const char*>(node->name); }

// Looks at direct children only and compares names without their namespace. The parent must not be
// null.
const xmlNode* ChildNamed(const xmlNode* parent, std::string_view name) {
  for (const xmlNode* child = parent->children; child != nullptr; child = child->next)
    if (child->type == XML_ELEMENT_NODE && NameOf(child) == name) return child;
  return nullptr;
}

// Accepts a bare note or one wrapped in nfeProc. A wrapper without NFe makes root null, which the
// last line turns into a null result.
const xmlNode* InfNFeOf(const xmlDoc* doc) {
  const xmlNode* root = xmlDocGetRootElement(doc);
  if (root != nullptr && NameOf(root) == "nfeProc") root = ChildNamed(root, "NFe");
  return root == nullptr ? nullptr : ChildNamed(root, "infNFe");
}

std::string TextOf(const xmlNode* node) {
  std::string text;
  for (const xmlNode* child = node->children; child != nullptr; child = child->next)
    if ((child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) && child->content != nullptr)
      text += reinterpret_cast<const char*>(child->content);
  return text;
}

// Every field below `node` by its path: the texts of the leaves and of the
// attributes. An element is named with its item number ("det[2]"), or with its
// place among siblings of its name past the first ("obsCont#1").
void Collect(const xmlNode* node, const std::string& path, std::map<std::string, std::string>& fields) {
  for (const xmlAttr* attribute = node->properties; attribute != nullptr; attribute = attribute->next) {
    // An attribute with an empty value has no child node, hence the check before reading its
    // content.
    const xmlChar* value = attribute->children != nullptr ? attribute->children->content : nullptr;
    fields[path + "@" + reinterpret_cast<const char*>(attribute->name)] =
        value != nullptr ? reinterpret_cast<const char*>(value) : "";
  }
  std::map<std::string, int> seen;
  bool leaf = true;
  for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
    if (child->type != XML_ELEMENT_NODE) continue;
    leaf = false;
    std::string step(NameOf(child));
    // xmlGetProp returns a copy that the caller owns, so it is freed once the step has been built.
    if (xmlChar* item = xmlGetProp(const_cast<xmlNode*>(child), BAD_CAST "nItem")) {
      step += "[" + std::string(reinterpret_cast<const char*>(item)) + "]";
      xmlFree(item);
    } else if (const int earlier = seen[step]++; earlier > 0) {
      step += "#" + std::to_string(earlier);
    }
    Collect(child, path + step + "/", fields);
  }
  // The path ends in "/", which is cut off here. The check for an empty path keeps an infNFe
  // without child elements from adding a field named "", the value FirstChangeBeyond returns for
  // no change.
  if (leaf && !path.empty()) fields[path.substr(0, path.size() - 1)] = TextOf(node);
}

std::map<std::string, std::string> FieldsOf(std::string_view note) {
  std::map<std::string, std::string> fields;
  const xml::ParsedXml doc = xml::ParseOutsideXml(note);
  if (const xmlNode* inf = InfNFeOf(doc.get())) Collect(inf, "", fields);
  return fields;
}

}  // namespace

PartsChanged PartsChangedBetween(std::string_view note, std::string_view other) {
  const std::map<std::string, std::string> a = FieldsOf(note), b = FieldsOf(other);
  PartsChanged changed;
  for (const auto& [path, text] : a) {
    const auto there = b.find(path);
    if (there == b.end()) {
      changed[path];
      continue;
    }
    if (there->second == text) continue;
    const std::vector<std::string> partsA = FilledInFields::Parts(text), partsB = FilledInFields::Parts(there->second);
    // The entry is created before the part counts are compared, so texts cut into different
    // numbers of parts keep an empty list. With equal counts, "10:20" against "10:21" gives false,
    // false, true.
    std::vector<bool>& parts = changed[path];
    if (partsA.size() == partsB.size())
      for (std::size_t p = 0; p < partsA.size(); ++p) parts.push_back(partsA[p] != partsB[p]);
  }
  for (const auto& [path, text] : b)
    if (!a.count(path)) changed[path];
  return changed;
}

PartsChanged WithZoneOffsets(PartsChanged allowed, std::string_view note) {
  static const std::regex dateTime(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}[+-]\d{2}:\d{2})");
  // The parts of such a text: eleven of the moment, then sign, hours, ":", minutes.
  constexpr std::size_t kParts = 15, kOffsetFrom = 11;
  for (const auto& [path, text] : FieldsOf(note)) {
    if (!std::regex_match(text, dateTime)) continue;
    // An empty list already permits the whole text; resizing it would narrow it to the offset
    // alone.
    if (const auto found = allowed.find(path); found != allowed.end() && found->second.empty()) continue;
    std::vector<bool>& parts = allowed[path];
    parts.resize(kParts, false);
    for (std::size_t p = kOffsetFrom; p < kParts; ++p) parts[p] = true;
  }
  return allowed;
}

// The map is sorted by path, so the first change is the first in that order, not in the
// document's.
std::string FirstChangeBeyond(const PartsChanged& changed, const PartsChanged& allowed) {
  for (const auto& [path, parts] : changed) {
    const auto there = allowed.find(path);
    if (there == allowed.end()) return path;
    if (there->second.empty()) continue;
    // This also catches a change of the whole text, with no flags, where only certain parts are
    // permitted.
    if (parts.size() != there->second.size()) return path;
    for (std::size_t p = 0; p < parts.size(); ++p)
      if (parts[p] && !there->second[p]) return path;
  }
  return "";
}

}  // namespace velnor::test
