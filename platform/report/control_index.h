#pragma once

// The controls of a layout by name: a map from each name to where its first
// control stands, as indexes from the layout down (never addresses), so that
// the copies of a layout share its map until one of them changes.
//
// A map holds for the layout's structure as it was when the map was made:
// the layout counts every change of its structure (ReportLayout::Changes), and
// the first lookup after the count moved makes the map anew. The walk of the
// layout that makes a map is the layout's own, in report_model.cpp.

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velnor::report {

struct Control;
class ReportLayout;

class ControlIndex {
 public:
  // The first control of that name in the layout; nullptr when none bears it.
  Control* Find(ReportLayout& layout, std::string_view name);
  // Maps the layout now.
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
  // The names and the map's nodes live in one arena of the map's own, so
  // that making a map anew costs a few allocations, not one per name.
  struct Map {
    explicit Map(std::size_t controls) : arena(controls * kBytesPerControl) { paths.reserve(controls); }
    static constexpr std::size_t kBytesPerControl = 64;
    std::pmr::monotonic_buffer_resource arena;
    std::pmr::unordered_map<std::pmr::string, Path, NameHash, std::equal_to<>> paths{&arena};
    std::vector<std::uint32_t> steps;
  };
  class Mapper;

  Control* At(ReportLayout& layout, Path path) const;

  // Shared by the copies of the layout it was made from; never changed.
  std::shared_ptr<const Map> map_;
  std::uint64_t mapped_ = 0;  // the layout's count of changes the map was made at
};

}  // namespace velnor::report
