#include "platform/report/control_index.h"

#include <algorithm>
#include <bit>
#include <functional>

#include "platform/report/report_model.h"

namespace velnor::report {
namespace {

// The first step of a path: the bands or the background.
constexpr std::uint32_t kInBands = 0;
constexpr std::uint32_t kInBackground = 1;
// After a band's place: its controls, or sub-report k at k + 1.
constexpr std::uint32_t kBandControls = 0;

std::size_t HashOf(std::string_view name) { return std::hash<std::string_view>{}(name); }

Control* FindIn(std::vector<Control>& controls, std::string_view name) {
  for (Control& c : controls) {
    if (c.name == name) return &c;
    if (Control* found = FindIn(c.children, name)) return found;
  }
  return nullptr;
}

Control* FindInBands(std::vector<Band>& bands, std::string_view name) {
  for (Band& band : bands) {
    if (Control* c = FindIn(band.controls, name)) return c;
    for (SubReport& sub : band.subReports)
      if (Control* c = FindInBands(sub.bands, name)) return c;
  }
  return nullptr;
}

std::size_t CountControls(const std::vector<Control>& controls) {
  std::size_t count = controls.size();
  for (const Control& c : controls) count += CountControls(c.children);
  return count;
}

std::size_t CountBands(const std::vector<Band>& bands) {
  std::size_t count = 0;
  for (const Band& band : bands) {
    count += CountControls(band.controls);
    for (const SubReport& sub : band.subReports) count += CountBands(sub.bands);
  }
  return count;
}

// The whole layout searched, as the index answers when it is up to date.
Control* Search(ReportLayout& layout, std::string_view name) {
  if (Control* c = FindInBands(layout.bands, name)) return c;
  return FindIn(layout.background, name);
}

}  // namespace

Control* ControlIndex::Find(ReportLayout& layout, std::string_view name) {
  if (tables_ != nullptr) {
    Control* found = nullptr;
    switch (Look(layout, name, found)) {
      case Probe::Found:
        return found;
      case Probe::Absent:
        // A name the walk did not meet may have come since.
        found = Search(layout, name);
        if (found == nullptr) return nullptr;
        tables_.reset();
        return found;
      case Probe::Stale:
        // A control moved or was renamed since the walk.
        tables_.reset();
        break;
    }
  }
  if (++searches_ <= kSearchesBeforeWalk) return Search(layout, name);
  Walk(layout);
  Control* found = nullptr;
  return Look(layout, name, found) == Probe::Found ? found : nullptr;
}

ControlIndex::Probe ControlIndex::Look(ReportLayout& layout, std::string_view name, Control*& found) const {
  const std::vector<Slot>& entries = tables_->entries;
  const std::size_t hash = HashOf(name);
  const std::size_t mask = entries.size() - 1;
  bool stale = false;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = entries[i];
    if (slot.path == 0) return stale ? Probe::Stale : Probe::Absent;
    if (slot.hash != hash) continue;
    Control* c = At(layout, slot);
    if (c != nullptr && c->name == name) {
      found = c;
      return Probe::Found;
    }
    // Another name of the same hash stands there as it did, or the layout changed.
    if (c == nullptr || HashOf(c->name) != hash) stale = true;
  }
}

Control* ControlIndex::At(ReportLayout& layout, const Slot& slot) const {
  const std::uint32_t* step = tables_->paths.data() + (slot.path - 1);
  const std::uint32_t* const end = step + slot.depth;
  std::vector<Control>* controls = &layout.background;
  if (*step++ == kInBands) {
    std::vector<Band>* bands = &layout.bands;
    for (;;) {
      if (end - step < 2 || step[0] >= bands->size()) return nullptr;
      Band& band = (*bands)[step[0]];
      const std::uint32_t which = step[1];
      step += 2;
      if (which == kBandControls) {
        controls = &band.controls;
        break;
      }
      if (which - 1 >= band.subReports.size()) return nullptr;
      bands = &band.subReports[which - 1].bands;
    }
  }
  Control* c = nullptr;
  for (; step != end; ++step) {
    if (*step >= controls->size()) return nullptr;
    c = &(*controls)[*step];
    controls = &c->children;
  }
  return c;
}

// One walk of a layout into new tables.
class ControlIndex::Walker {
 public:
  explicit Walker(const ReportLayout& layout) {
    const std::size_t controls = CountBands(layout.bands) + CountControls(layout.background);
    const std::size_t size = std::bit_ceil(std::max<std::size_t>(16, 2 * controls));
    tables_->entries.assign(size, Slot{});
    names_.assign(size, {});
    steps_.assign(1, kInBands);
    AddBands(layout.bands);
    steps_.assign(1, kInBackground);
    AddControls(layout.background);
  }

  std::shared_ptr<const ControlIndex::Tables> Result() && { return std::move(tables_); }

 private:
  void AddBands(const std::vector<Band>& bands) {
    for (std::uint32_t b = 0; b < bands.size(); ++b) {
      steps_.push_back(b);
      steps_.push_back(kBandControls);
      AddControls(bands[b].controls);
      for (std::uint32_t s = 0; s < bands[b].subReports.size(); ++s) {
        steps_.back() = s + 1;
        AddBands(bands[b].subReports[s].bands);
      }
      steps_.resize(steps_.size() - 2);
    }
  }

  void AddControls(const std::vector<Control>& controls) {
    for (std::uint32_t k = 0; k < controls.size(); ++k) {
      steps_.push_back(k);
      Add(controls[k].name);
      AddControls(controls[k].children);
      steps_.pop_back();
    }
  }

  void Add(std::string_view name) {
    std::vector<Slot>& entries = tables_->entries;
    const std::size_t hash = HashOf(name);
    const std::size_t mask = entries.size() - 1;
    std::size_t i = hash & mask;
    for (; entries[i].path != 0; i = (i + 1) & mask)
      if (entries[i].hash == hash && names_[i] == name) return;  // the first of the name stays
    std::vector<std::uint32_t>& paths = tables_->paths;
    entries[i] = {hash, static_cast<std::uint32_t>(paths.size() + 1), static_cast<std::uint32_t>(steps_.size())};
    names_[i] = name;
    paths.insert(paths.end(), steps_.begin(), steps_.end());
  }

  std::shared_ptr<ControlIndex::Tables> tables_ = std::make_shared<ControlIndex::Tables>();
  // The steps down to the control being added, and the names of the entries
  // filled (views into the layout, which the walk does not outlive).
  std::vector<std::uint32_t> steps_;
  std::vector<std::string_view> names_;
};

void ControlIndex::Walk(const ReportLayout& layout) { tables_ = Walker(layout).Result(); }

}  // namespace velnor::report
