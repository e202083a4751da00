#include "platform/report/control_index.h"

#include <algorithm>
#include <functional>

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

// The whole layout searched, as the index answers when it is up to date.
Control* Search(ReportLayout& layout, std::string_view name) {
  if (Control* c = FindInBands(layout.bands, name)) return c;
  return FindIn(layout.background, name);
}

}  // namespace

Control* ControlIndex::Find(ReportLayout& layout, std::string_view name) {
  if (!built_) Build(layout);
  Control* found = nullptr;
  switch (Look(layout, name, found)) {
    case Probe::Found:
      return found;
    case Probe::Stale:
      // A control moved or renamed since the walk: walk again, and then the
      // index answers for the whole layout.
      Build(layout);
      return Look(layout, name, found) == Probe::Found ? found : nullptr;
    case Probe::Absent:
      break;
  }
  // A name the walk did not meet may have come since.
  found = Search(layout, name);
  if (found != nullptr) Build(layout);
  return found;
}

ControlIndex::Probe ControlIndex::Look(ReportLayout& layout, std::string_view name, Control*& found) const {
  const std::size_t hash = HashOf(name);
  const std::size_t mask = slots_.size() - 1;
  bool stale = false;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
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
  const std::uint32_t* step = paths_.data() + (slot.path - 1);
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

void ControlIndex::Build(ReportLayout& layout) {
  // As large as the last walk needed: a layout walked again rarely grows.
  const std::size_t size = std::max<std::size_t>(64, slots_.size());
  slots_.assign(size, Slot{});
  names_.assign(size, {});
  paths_.clear();
  filled_ = 0;
  steps_.assign(1, kInBands);
  AddBands(layout.bands);
  steps_.assign(1, kInBackground);
  AddControls(layout.background);
  names_.clear();
  built_ = true;
}

void ControlIndex::AddBands(std::vector<Band>& bands) {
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

void ControlIndex::AddControls(std::vector<Control>& controls) {
  for (std::uint32_t k = 0; k < controls.size(); ++k) {
    steps_.push_back(k);
    Add(controls[k].name);
    AddControls(controls[k].children);
    steps_.pop_back();
  }
}

void ControlIndex::Add(std::string_view name) {
  if (2 * (filled_ + 1) > slots_.size()) Grow();
  const std::size_t hash = HashOf(name);
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = hash & mask;
  for (; slots_[i].path != 0; i = (i + 1) & mask)
    if (slots_[i].hash == hash && names_[i] == name) return;  // the first of the name stays
  slots_[i] = {hash, static_cast<std::uint32_t>(paths_.size() + 1), static_cast<std::uint32_t>(steps_.size())};
  names_[i] = name;
  paths_.insert(paths_.end(), steps_.begin(), steps_.end());
  ++filled_;
}

void ControlIndex::Grow() {
  std::vector<Slot> old = std::move(slots_);
  std::vector<std::string_view> oldNames = std::move(names_);
  slots_.assign(old.size() * 2, Slot{});
  names_.assign(old.size() * 2, {});
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t j = 0; j < old.size(); ++j) {
    if (old[j].path == 0) continue;
    std::size_t i = old[j].hash & mask;
    while (slots_[i].path != 0) i = (i + 1) & mask;
    slots_[i] = old[j];
    names_[i] = oldNames[j];
  }
}

}  // namespace velnor::report
