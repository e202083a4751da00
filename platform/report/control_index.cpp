#include "platform/report/control_index.h"

#include <cstring>
#include <map>
#include <mutex>

#include "platform/report/report_model.h"

namespace velnor::report {
namespace {

// The first step of a path: the bands or the background.
constexpr std::uint32_t kInBands = 0;
constexpr std::uint32_t kInBackground = 1;
// After a band's place: its controls, or sub-report k at k + 1.
constexpr std::uint32_t kBandControls = 0;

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

std::uint64_t Mix(std::uint64_t hash, std::uint64_t value) {
  return (hash ^ value) * 0x100000001B3ULL;  // the FNV prime
}

// A name's length, then its bytes eight at a time, the last word padded with
// zeros. Each step is one-to-one in the hash and in the word, so two
// structures that differ in one name's word never read alike.
std::uint64_t AddName(std::uint64_t hash, std::string_view name) {
  hash = Mix(hash, name.size());
  std::size_t at = 0;
  for (; at + 8 <= name.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, name.data() + at, 8);
    hash = Mix(hash, word);
  }
  if (at < name.size()) {
    std::uint64_t word = 0;
    std::memcpy(&word, name.data() + at, name.size() - at);
    hash = Mix(hash, word);
  }
  return hash;
}

// Every list's size before its names, so that no two structures read alike.
std::uint64_t AddControls(std::uint64_t hash, const std::vector<Control>& controls) {
  hash = Mix(hash, controls.size());
  for (const Control& c : controls) hash = AddControls(AddName(hash, c.name), c.children);
  return hash;
}

std::uint64_t AddBand(std::uint64_t hash, const Band& band);

std::uint64_t AddBands(std::uint64_t hash, const std::vector<Band>& bands) {
  hash = Mix(hash, bands.size());
  for (const Band& band : bands) hash = AddBand(hash, band);
  return hash;
}

std::uint64_t AddBand(std::uint64_t hash, const Band& band) {
  hash = Mix(AddControls(hash, band.controls), band.subReports.size());
  for (const SubReport& sub : band.subReports) hash = AddBands(hash, sub.bands);
  return hash;
}

constexpr std::uint64_t kFnvBasis = 0xCBF29CE484222325ULL;

// The whole layout searched, as the map answers.
Control* Search(ReportLayout& layout, std::string_view name) {
  if (Control* c = FindInBands(layout.bands, name)) return c;
  return FindIn(layout.background, name);
}

}  // namespace

// One walk of a layout into a new map.
class ControlIndex::Mapper {
 public:
  explicit Mapper(const ReportLayout& layout) {
    map_->paths.reserve(CountBands(layout.bands) + CountControls(layout.background));
    path_.assign(1, kInBands);
    AddBands(layout.bands);
    path_.assign(1, kInBackground);
    AddControls(layout.background);
  }

  std::shared_ptr<const Map> Result() && { return std::move(map_); }

 private:
  void AddBands(const std::vector<Band>& bands) {
    for (std::uint32_t b = 0; b < bands.size(); ++b) {
      path_.push_back(b);
      path_.push_back(kBandControls);
      AddControls(bands[b].controls);
      for (std::uint32_t s = 0; s < bands[b].subReports.size(); ++s) {
        path_.back() = s + 1;
        AddBands(bands[b].subReports[s].bands);
      }
      path_.resize(path_.size() - 2);
    }
  }

  void AddControls(const std::vector<Control>& controls) {
    for (std::uint32_t k = 0; k < controls.size(); ++k) {
      path_.push_back(k);
      // The first control of a name stays.
      std::vector<std::uint32_t>& steps = map_->steps;
      const Path path{static_cast<std::uint32_t>(steps.size()), static_cast<std::uint32_t>(path_.size())};
      if (map_->paths.try_emplace(controls[k].name, path).second) steps.insert(steps.end(), path_.begin(), path_.end());
      AddControls(controls[k].children);
      path_.pop_back();
    }
  }

  std::shared_ptr<Map> map_ = std::make_shared<Map>();
  std::vector<std::uint32_t> path_;  // the steps down to the control being added
};

std::uint64_t StructureOf(const ReportLayout& layout) {
  return AddControls(AddBands(kFnvBasis, layout.bands), layout.background);
}

std::uint64_t StructureOf(const Band& band) { return AddBand(kFnvBasis, band); }

namespace {

// The maps of the structures met in this run: a layout that comes back to a
// structure met before (each note's copy of a design goes through the same
// changes) takes its map again. Given a map made for `structure`, keeps it;
// given none, the one kept for it, or none.
template <typename MapPointer>
MapPointer KnownMap(std::uint64_t structure, MapPointer made) {
  static std::mutex mutex;
  static std::map<std::uint64_t, MapPointer> known;
  static constexpr std::size_t kMostKnown = 64;
  const std::lock_guard lock(mutex);
  if (made == nullptr) {
    const auto found = known.find(structure);
    return found == known.end() ? nullptr : found->second;
  }
  if (known.size() < kMostKnown) known.emplace(structure, made);
  return made;
}

}  // namespace

Control* ControlIndex::Find(ReportLayout& layout, std::string_view name) {
  // The first lookup since the layout changed takes its structure: the map
  // stays when the names and places are those it was made from, or is one
  // made before for them.
  if (mapped_ != layout.changes && searched_ != layout.changes) {
    searched_ = layout.changes;
    searches_ = 0;
    const std::uint64_t structure = StructureOf(layout);
    if (map_ == nullptr || structure != structure_) map_ = KnownMap(structure, std::shared_ptr<const Map>());
    structure_ = structure;
    if (map_ != nullptr) mapped_ = layout.changes;
  }
  if (map_ == nullptr || mapped_ != layout.changes) {
    if (++searches_ <= kSearchesBeforeMap) return Search(layout, name);
    Build(layout);
  }
  const auto found = map_->paths.find(name);
  if (found == map_->paths.end()) {
    // A name the map does not know may have come with controls added to a
    // band found by name: the layout has changed.
    Control* c = Search(layout, name);
    if (c != nullptr) layout.Changed();
    return c;
  }
  // A map of another structure of the same hash would place it elsewhere.
  Control* c = At(layout, found->second);
  return c != nullptr && c->name == name ? c : Search(layout, name);
}

void ControlIndex::Build(const ReportLayout& layout) {
  structure_ = StructureOf(layout);
  map_ = KnownMap(structure_, Mapper(layout).Result());
  mapped_ = layout.changes;
  searched_ = layout.changes;
}

Control* ControlIndex::At(ReportLayout& layout, Path path) const {
  const std::uint32_t* step = map_->steps.data() + path.start;
  const std::uint32_t* const end = step + path.depth;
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

}  // namespace velnor::report
