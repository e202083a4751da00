/*
 * Merges a layout's JSON with that of the base it names, working on raw JSON before the values are
 * interpreted. Resolve calls itself on the base first, so a chain is merged from its deepest base
 * outwards. The resolved base is then indexed by name, and the derived lists are walked, each
 * object entry starting from a copy of its namesake. The index holds pointers into the base, so
 * the base must stay alive and unchanged until the merge ends.
 */
#include "platform/report/layout_extends.h"

#include <map>
#include <string>
#include <utility>

#include "platform/report/report_error.h"

namespace velnor::report {
namespace {

using nlohmann::json;

// Depth counts from 0 and is checked only on a layout that has "extends", so eight steps pass and
// the ninth fails. This also ends a layout that extends itself.
constexpr int kMaxDepth = 8;

[[noreturn]] void Fail(const std::string& what) { throw ELayoutError("Layout de relatório inválido: " + what); }

// The named bands and controls of the base, wherever they stand.
using Named = std::map<std::string, const json*, std::less<>>;

// Bands and controls have separate maps, so a band and a control may share a name without
// clashing.
struct BaseIndex {
  Named bands;
  Named controls;
};

std::string NameOf(const json& j) {
  auto it = j.find("name");
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void IndexControls(const json& list, BaseIndex& index) {
  if (!list.is_array()) return;
  for (const json& c : list) {
    if (!c.is_object()) continue;
    // emplace keeps the first entry of a repeated name, and a parent is entered before its
    // children.
    if (std::string name = NameOf(c); !name.empty()) index.controls.emplace(std::move(name), &c);
    if (auto children = c.find("children"); children != c.end()) IndexControls(*children, index);
  }
}

void IndexBands(const json& list, BaseIndex& index) {
  if (!list.is_array()) return;
  for (const json& b : list) {
    if (!b.is_object()) continue;
    if (std::string name = NameOf(b); !name.empty()) index.bands.emplace(std::move(name), &b);
    if (auto controls = b.find("controls"); controls != b.end()) IndexControls(*controls, index);
    if (auto subs = b.find("subReports"); subs != b.end() && subs->is_array())
      for (const json& s : *subs)
        if (s.is_object())
          if (auto bands = s.find("bands"); bands != s.end()) IndexBands(*bands, index);
  }
}

// The entry of the base with the entry's name (a new object when there is
// none) with the entry's members over it; `merge` takes the members that
// merge in a way of their own and says so.
template <typename Merge>
json OverBase(const json& entry, const Named& base, Merge merge) {
  // A value of the wrong shape passes through unchanged, leaving its refusal to the code that
  // reads the merged layout.
  if (!entry.is_object()) return entry;
  const std::string name = NameOf(entry);
  auto found = name.empty() ? base.end() : base.find(name);
  // A copy, so two derived entries may start from the same base entry.
  json merged = found != base.end() ? *found->second : json::object();
  for (const auto& [key, value] : entry.items())
    if (!merge(merged, key, value)) merged[key] = value;
  return merged;
}

template <typename MergeOne>
json EachOf(const json& list, MergeOne mergeOne) {
  if (!list.is_array()) return list;
  json merged = json::array();
  for (const json& entry : list) merged.push_back(mergeOne(entry));
  return merged;
}

json MergeControls(const json& list, const BaseIndex& base) {
  return EachOf(list, [&](const json& entry) {
    return OverBase(entry, base.controls, [&](json& merged, const std::string& key, const json& value) {
      // contains comes first because operator[] on a missing key would insert a null.
      if (key == "font" && value.is_object() && merged.contains("font") && merged["font"].is_object()) {
        merged["font"].update(value);
      } else if (key == "children") {
        merged[key] = MergeControls(value, base);
      } else {
        return false;
      }
      return true;
    });
  });
}

json MergeBands(const json& list, const BaseIndex& base) {
  return EachOf(list, [&](const json& entry) {
    return OverBase(entry, base.bands, [&](json& merged, const std::string& key, const json& value) {
      if (key == "controls") {
        merged[key] = MergeControls(value, base);
      } else if (key == "subReports" && value.is_array()) {
        // The list of sub-reports comes from the derived layout alone; only the bands inside are
        // matched by name with the base's.
        json subs = value;
        for (json& sub : subs)
          if (sub.is_object() && sub.contains("bands")) sub["bands"] = MergeBands(sub["bands"], base);
        merged[key] = std::move(subs);
      } else {
        return false;
      }
      return true;
    });
  });
}

json Resolve(json derived, const LayoutResolver& resolver, int depth) {
  auto extends = derived.find("extends");
  if (extends == derived.end()) return derived;
  if (!extends->is_string()) Fail("tipo errado em \"extends\"");
  const std::string name = extends->get<std::string>();
  if (depth >= kMaxDepth) Fail("\"extends\" encadeado demais em \"" + name + "\"");
  const std::string_view text = resolver ? resolver(name) : std::string_view();
  if (text.empty()) Fail("layout base \"" + name + "\" desconhecido");
  json parsed = json::parse(text.begin(), text.end(), nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) Fail("layout base \"" + name + "\" não é um objeto JSON");
  // The base is resolved before indexing, so names inherited from deeper bases are found too, and
  // the result carries no "extends" of its own.
  const json base = Resolve(std::move(parsed), resolver, depth + 1);
  BaseIndex index;
  if (auto bands = base.find("bands"); bands != base.end()) IndexBands(*bands, index);
  if (auto background = base.find("background"); background != base.end()) IndexControls(*background, index);
  json merged = base;
  for (const auto& [key, value] : derived.items()) {
    if (key == "extends") continue;
    // update goes one level deep: a base page of width 210 and marginTop 10 under a derived
    // marginTop 5 gives 210 and 5, while a style given again replaces its namesake whole.
    if ((key == "page" || key == "styles") && value.is_object() && merged.contains(key) && merged[key].is_object())
      merged[key].update(value);
    else if (key == "bands")
      merged[key] = MergeBands(value, index);
    else if (key == "background")
      merged[key] = MergeControls(value, index);
    else
      merged[key] = value;
  }
  return merged;
}

}  // namespace

json ResolveExtends(json derived, const LayoutResolver& resolver) { return Resolve(std::move(derived), resolver, 0); }

}  // namespace velnor::report
