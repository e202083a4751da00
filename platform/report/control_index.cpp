/*
 * Turns control names into places in a layout, and places back into controls. Mapper walks the
 * layout once, keeping in path_ the steps down to where it stands, and stores a copy of them for
 * each new name. Find makes that map when there is none or the layout's change count has moved,
 * then At follows the stored steps. The walk and At must agree on what each step means, so neither
 * can change alone.
 */
#include "platform/report/control_index.h"

#include "platform/report/report_model.h"

namespace velnor::report {
namespace {

// The first step of a path: the bands or the background.
constexpr std::uint32_t kInBands = 0;
constexpr std::uint32_t kInBackground = 1;
// After a band's place: its controls, or sub-report k at k + 1.
constexpr std::uint32_t kBandControls = 0;

std::size_t CountControls(std::span<const Control> controls) {
  std::size_t count = controls.size();
  for (const Control& c : controls) count += CountControls(c.Children());
  return count;
}

// Counts controls, not bands, with those of sub-reports at any depth; the total only sizes the
// map's arena and table beforehand.
std::size_t CountBands(std::span<const Band> bands) {
  std::size_t count = 0;
  for (const Band& band : bands) {
    count += CountControls(band.Controls());
    for (const SubReport& sub : band.SubReports()) count += CountBands(sub.Bands());
  }
  return count;
}

}  // namespace

// One walk of a layout into a new map.
class ControlIndex::Mapper {
 public:
  explicit Mapper(const ReportLayout& layout)
      : map_(std::make_shared<Map>(CountBands(layout.Bands()) + CountControls(layout.Background()))) {
    path_.assign(1, kInBands);
    AddBands(layout.Bands());
    path_.assign(1, kInBackground);
    AddControls(layout.Background());
  }

  std::shared_ptr<const Map> Result() && { return std::move(map_); }

 private:
  void AddBands(std::span<const Band> bands) {
    for (std::uint32_t b = 0; b < bands.size(); ++b) {
      path_.push_back(b);
      path_.push_back(kBandControls);
      AddControls(bands[b].Controls());
      const std::span<const SubReport> subs = bands[b].SubReports();
      for (std::uint32_t s = 0; s < subs.size(); ++s) {
        // Replaces the step that chose the band's own controls, which are all added by now:
        // control 2 in the first band of sub-report 0 of band 3 gets 0, 3, 1, 0, 0, 2.
        path_.back() = s + 1;
        AddBands(subs[s].Bands());
      }
      path_.resize(path_.size() - 2);
    }
  }

  void AddControls(std::span<const Control> controls) {
    for (std::uint32_t k = 0; k < controls.size(); ++k) {
      path_.push_back(k);
      // The first control of a name stays.
      std::vector<std::uint32_t>& steps = map_->steps;
      // Taken before the steps are appended, so that `start` is where they will begin.
      const Path path{static_cast<std::uint32_t>(steps.size()), static_cast<std::uint32_t>(path_.size())};
      std::pmr::string name(controls[k].Name(), &map_->arena);
      if (map_->paths.try_emplace(std::move(name), path).second) steps.insert(steps.end(), path_.begin(), path_.end());
      // Children are walked even when their parent's name was already taken.
      AddControls(controls[k].Children());
      path_.pop_back();
    }
  }

  std::shared_ptr<Map> map_;
  std::vector<std::uint32_t> path_;  // the steps down to the control being added
};

Control* ControlIndex::Find(ReportLayout& layout, std::string_view name) {
  if (map_ == nullptr || mapped_ != layout.Changes()) Build(layout);
  const auto found = map_->paths.find(name);
  return found == map_->paths.end() ? nullptr : At(layout, found->second);
}

void ControlIndex::Build(const ReportLayout& layout) {
  map_ = Mapper(layout).Result();
  mapped_ = layout.Changes();
}

// Needs a layout of the structure that was mapped, as the steps index its lists directly; Find
// compares the counts first.
Control* ControlIndex::At(ReportLayout& layout, Path path) const {
  const std::uint32_t* step = map_->steps.data() + path.start;
  const std::uint32_t* const end = step + path.depth;
  std::span<Control> controls = layout.Background();
  if (*step++ == kInBands) {
    std::span<Band> bands = layout.Bands();
    for (;;) {
      Band& band = bands[step[0]];
      const std::uint32_t which = step[1];
      step += 2;
      if (which == kBandControls) {
        controls = band.Controls();
        break;
      }
      bands = band.SubReports()[which - 1].Bands();
    }
  }
  // A stored path ends in at least one control's place, so the loop sets `c`.
  Control* c = nullptr;
  for (; step != end; ++step) {
    c = &controls[*step];
    controls = c->Children();
  }
  return c;
}

}  // namespace velnor::report
