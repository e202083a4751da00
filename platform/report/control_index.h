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

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/report/report_model.h"

namespace velnor::report {

class ControlIndex {
 public:
  // The first control of that name in the layout, as a search of the whole
  // layout finds it; nullptr when none bears it.
  Control* Find(ReportLayout& layout, std::string_view name);

 private:
  enum class Probe { Found, Absent, Stale };
  struct Slot {
    std::size_t hash = 0;
    std::uint32_t path = 0;  // where its steps start in paths_, plus 1; 0: empty
    std::uint32_t depth = 0;
  };

  void Build(ReportLayout& layout);
  void AddBands(std::vector<Band>& bands);
  void AddControls(std::vector<Control>& controls);
  void Add(std::string_view name);
  // Twice the slots, for a table more than half full.
  void Grow();
  Probe Look(ReportLayout& layout, std::string_view name, Control*& found) const;
  Control* At(ReportLayout& layout, const Slot& slot) const;

  std::vector<Slot> slots_;  // open addressing, a power of two long
  std::vector<std::uint32_t> paths_;
  std::size_t filled_ = 0;
  bool built_ = false;
  // While building: the steps down to the control being added, and the names
  // of the slots filled (views into the layout, not kept past the build).
  std::vector<std::uint32_t> steps_;
  std::vector<std::string_view> names_;
};

}  // namespace velnor::report
