#pragma once

// The controls of a layout by name: a map from each name to where its first
// control stands (bands in order, each band's controls before its
// sub-reports' bands, panels' controls after their panel, then the
// background), as indexes from the layout down, never as addresses, so that
// copies of a layout share one map (a compiled design is mapped once per run).
//
// A map answers for the structure of the layout it was made from: the
// controls' names and places. Every change of that structure moves the
// layout's change counter (ReportLayout::changes); once it has moved, the
// next lookup takes the layout's structure again (StructureOf) and keeps the
// map when that is the same, or takes the map made earlier in the run for
// that structure, a control it gives taken only when it bears the name. So
// the index answers what a search of the whole layout finds as long as every
// change of the structure moves the counter; a control renamed or moved in
// place, with no change counted, is not seen. A name the map does not know is
// searched for (controls may have been added to a band found by name) and,
// when found, counts as a change. After a change the next few lookups search
// the layout, as a search costs less than a map until a few lookups have been
// made.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velnor::report {

struct Band;
struct Control;
struct ReportLayout;

// The structure of a layout or of a band: the names of its controls in the
// order a search takes them, with where each list starts and ends, hashed.
std::uint64_t StructureOf(const ReportLayout& layout);
std::uint64_t StructureOf(const Band& band);

class ControlIndex {
 public:
  // The first control of that name in the layout; nullptr when none bears it.
  Control* Find(ReportLayout& layout, std::string_view name);
  // Maps the layout now, as a layout that will be copied and looked up often is.
  void Build(const ReportLayout& layout);

 private:
  // Hashes a name given as a view, so that a lookup makes no string.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  // Where a control stands: `depth` steps from `start` in the map's steps.
  // The steps go down from the layout: 0 and then, per band, its place and 0
  // for its controls or k + 1 for its sub-report k; or 1 for the background.
  // Then the control's place in each list down to it.
  struct Path {
    std::uint32_t start = 0;
    std::uint32_t depth = 0;
  };
  struct Map {
    std::unordered_map<std::string, Path, NameHash, std::equal_to<>> paths;
    std::vector<std::uint32_t> steps;
  };
  class Mapper;

  Control* At(ReportLayout& layout, Path path) const;

  std::shared_ptr<const Map> map_;
  std::uint64_t structure_ = 0;  // the layout's structure the map was made from
  std::uint64_t mapped_ = 0;     // the layout's change counter when it was last that
  // Lookups searched since the layout last changed.
  static constexpr int kSearchesBeforeMap = 3;
  int searches_ = 0;
  std::uint64_t searched_ = 0;  // the change counter those searches saw
};

}  // namespace velnor::report
