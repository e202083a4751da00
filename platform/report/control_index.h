#pragma once

// The controls of a layout by name, found in one walk: each name keeps where
// its first control stands (bands in order, each band's controls before its
// sub-reports' bands, panels' controls after their panel, then the
// background), as indexes from the layout down, never as addresses. A lookup
// checks that the control standing there still bears the name; a layout
// changed since (bands moved, controls added, removed or renamed) is walked
// again. One change goes unseen: a control given, after the walk, the name of
// one found before and placed ahead of it; the one found before is found
// while it stands where it stood under its name (the layouts give each
// control a name of its own).
//
// A layout keeps its index: its copies share the walk (a compiled design is
// walked once per run) until one of them changes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace velnor::report {

struct Control;
struct ReportLayout;

class ControlIndex {
 public:
  // The first control of that name in the layout, as a search of the whole
  // layout finds it; nullptr when none bears it.
  Control* Find(ReportLayout& layout, std::string_view name);
  // Walks the layout now, as a layout that will be copied and looked up often is.
  void Walk(const ReportLayout& layout);

 private:
  enum class Probe { Found, Absent, Stale };
  struct Slot {
    std::size_t hash = 0;
    std::uint32_t path = 0;  // where its steps start in paths, plus 1; 0: empty
    std::uint32_t depth = 0;
  };
  struct Tables {
    std::vector<Slot> entries;  // open addressing, a power of two long, at most half full
    std::vector<std::uint32_t> paths;
  };
  class Walker;

  Probe Look(ReportLayout& layout, std::string_view name, Control*& found) const;
  Control* At(ReportLayout& layout, const Slot& slot) const;

  std::shared_ptr<const Tables> tables_;
  // Lookups searched while no walk fitted: a walk costs more than a few searches.
  static constexpr int kSearchesBeforeWalk = 3;
  int searches_ = 0;
};

}  // namespace velnor::report
