/*
 * Edits the tree of bands, sub-reports and controls that makes up a report layout, and finds
 * controls in it by name. The tree's nodes are linked to a change counter owned by the layout. An
 * edit goes through Change() and then links the new or moved nodes again, while Unchanged() is for
 * work that leaves the structure as it was. A lookup compares the counter with the count its map
 * of names was built at, and walks the layout again when they differ. The map stores places, not
 * pointers, so copies of a layout can share it.
 */
#include "platform/report/report_model.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace velnor::report {

void LinkTo(std::span<Control> controls, std::uint64_t* changes) {
  for (Control& c : controls) c.tree_.LinkTo(changes);
}

void LinkTo(std::span<Band> bands, std::uint64_t* changes) {
  for (Band& b : bands) b.tree_.LinkTo(changes);
}

// The qualified name is needed: inside the class the member LinkTo hides the free functions.
void ControlTree::LinkTo(std::uint64_t* changes) { report::LinkTo(children, changes); }

// Children are compared one by one in order, so the same controls in another order make a
// different tree.
bool ControlTree::operator==(const ControlTree& other) const {
  return name == other.name && children == other.children;
}

void BandTree::LinkTo(std::uint64_t* changes) {
  report::LinkTo(controls, changes);
  for (SubReport& sub : subReports) sub.bands_.LinkTo(changes);
}

void BandList::LinkTo(std::uint64_t* changes) { report::LinkTo(bands, changes); }

Control::Control(std::string name, std::vector<Control> children)
    : tree_(ControlTree{std::move(name), std::move(children)}) {}

// Setting the same name again counts no change, so a map of names already built stays usable.
void Control::Rename(std::string name) {
  if (name != Name()) tree_.Change().name = std::move(name);
}

// The copy belongs to no layout yet, so naming it is not counted as a change.
Control Control::Named(std::string name) const {
  Control copy = *this;
  copy.tree_.Unchanged().name = std::move(name);
  return copy;
}

void Control::SetChildren(std::vector<Control> children) {
  tree_.Change().children = std::move(children);
  tree_.Relink();
}

// push_back may move the siblings to new memory, so the whole list is linked again and not just
// the new child.
void Control::AddChild(Control child) {
  tree_.Change().children.push_back(std::move(child));
  tree_.Relink();
}

void Band::SetControls(std::vector<Control> controls) {
  tree_.Change().controls = std::move(controls);
  tree_.Relink();
}

void Band::AddControl(Control control) {
  tree_.Change().controls.push_back(std::move(control));
  tree_.Relink();
}

// `controls` must not view this band's own controls, since a vector cannot insert a range of
// itself.
void Band::AddControls(std::span<const Control> controls) {
  std::vector<Control>& own = tree_.Change().controls;
  // Only the new ones need linking, unless all have moved.
  const std::size_t from = own.size() + controls.size() > own.capacity() ? 0 : own.size();
  // `from` has to be worked out before this insert, which may change size and capacity. With 3
  // controls, capacity 8 and 2 new ones, linking starts at 3; with capacity 4 the vector
  // reallocates and linking starts at 0.
  own.insert(own.end(), controls.begin(), controls.end());
  report::LinkTo(std::span<Control>(own).subspan(from), tree_.Changes());
}

// Leaves the band empty. The controls taken are unlinked, so later edits to them no longer reach
// this layout's counter, which they may outlive.
std::vector<Control> Band::TakeControls() {
  std::vector<Control> taken = std::exchange(tree_.Change().controls, {});
  report::LinkTo(taken, nullptr);
  return taken;
}

// Room alone is no change of structure, so the count stays and paths in the map remain right.
void Band::ReserveControls(std::size_t count) {
  std::vector<Control>& controls = tree_.Unchanged().controls;
  if (count <= controls.capacity()) return;
  // The controls moved stand outside until linked again.
  controls.reserve(count);
  tree_.Relink();
}

std::vector<Control> Band::GiveControlsBack() {
  std::vector<Control> taken = std::exchange(tree_.Change().controls, {});
  // The page's own were never linked.
  for (Control& c : taken)
    if (c.tree_.Changes() != nullptr) c.tree_.LinkTo(nullptr);
  return taken;
}

// Both places must be below the number of controls; those in between shift by one. In A B C D,
// moving 0 to 2 gives B C A D, and moving 3 to 1 gives A D B C.
void Band::MoveControl(std::size_t from, std::size_t to) {
  if (from == to) return;
  std::vector<Control>& controls = tree_.Change().controls;
  const auto at = [&](std::size_t i) { return controls.begin() + static_cast<std::ptrdiff_t>(i); };
  if (from < to)
    std::rotate(at(from), at(from) + 1, at(to) + 1);
  else
    std::rotate(at(to), at(from), at(from) + 1);
  tree_.Relink();
}

void Band::SetSubReports(std::vector<SubReport> subReports) {
  tree_.Change().subReports = std::move(subReports);
  tree_.Relink();
}

SubReport::SubReport(std::string name, std::vector<Band> bands)
    : name(std::move(name)), bands_(BandList{std::move(bands)}) {}

void SubReport::SetBands(std::vector<Band> bands) {
  bands_.Change().bands = std::move(bands);
  bands_.Relink();
}

// The counter lives on the heap so that its address, which the nodes hold, survives a move of the
// layout.
ReportLayout::ReportLayout() : changes_(std::make_unique<std::uint64_t>(0)) { Link(); }

ReportLayout::ReportLayout(const ReportLayout& other)
    : name(other.name),
      page(other.page),
      font(other.font),
      bandWidth(other.bandWidth),
      changes_(std::make_unique<std::uint64_t>(*other.changes_)),
      bands_(other.bands_),
      background_(other.background_),
      index_(other.index_) {
  // Points the copied nodes at this layout's own counter, so that the two layouts count apart from
  // here on.
  Link();
}

// Starts as an empty layout with a counter of its own, which the swap then leaves to the source.
ReportLayout::ReportLayout(ReportLayout&& other) noexcept : ReportLayout() { *this = std::move(other); }

// A copy counts as many changes as its source and shares its map: it has the
// structure the map was made for.
ReportLayout& ReportLayout::operator=(const ReportLayout& other) {
  if (this == &other) return *this;
  name = other.name;
  page = other.page;
  font = other.font;
  bandWidth = other.bandWidth;
  bands_ = other.bands_;
  background_ = other.background_;
  *changes_ = *other.changes_;
  index_ = other.index_;
  return *this;
}

ReportLayout& ReportLayout::operator=(ReportLayout&& other) noexcept {
  if (this == &other) return *this;
  name = std::move(other.name);
  page = other.page;
  font = std::move(other.font);
  bandWidth = other.bandWidth;
  // The bands and controls go with the counter they count in.
  bands_.Swap(other.bands_);
  background_.Swap(other.background_);
  // Swapping the pointers moves neither counter, so the nodes' links hold without another walk.
  std::swap(changes_, other.changes_);
  std::swap(index_, other.index_);
  return *this;
}

ReportLayout::~ReportLayout() = default;

void ReportLayout::Link() {
  bands_.LinkTo(changes_.get());
  background_.LinkTo(changes_.get());
}

void ReportLayout::SetBands(std::vector<Band> bands) {
  bands_.Change().bands = std::move(bands);
  bands_.Relink();
}

void ReportLayout::AddBand(Band band) {
  bands_.Change().bands.push_back(std::move(band));
  bands_.Relink();
}

// `at` may equal the number of bands, which appends; beyond that it is out of range.
void ReportLayout::InsertBands(std::size_t at, std::vector<Band> bands) {
  std::vector<Band>& own = bands_.Change().bands;
  own.insert(own.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(bands.begin()),
             std::make_move_iterator(bands.end()));
  bands_.Relink();
}

// `at` must be an existing band. Later bands move down one place, so a pointer to one of them then
// meets its neighbour.
Band ReportLayout::TakeBand(std::size_t at) {
  std::vector<Band>& own = bands_.Change().bands;
  Band band = std::move(own[at]);
  own.erase(own.begin() + static_cast<std::ptrdiff_t>(at));
  bands_.Relink();
  return band;
}

void ReportLayout::SetBackground(std::vector<Control> controls) {
  background_.Change().children = std::move(controls);
  background_.Relink();
}

// The pointer leads into the layout's own vectors; an edit that moves or removes controls can
// leave it dangling.
Control* ReportLayout::FindControl(std::string_view name) { return index_.Find(*this, name); }

// Builds the map ahead of the first lookup, so that copies made afterwards share it instead of
// each building their own.
void ReportLayout::MapNames() { index_.Build(*this); }

namespace {

template <typename Each>
void ForEachBand(std::span<Band> bands, const Each& each) {
  for (Band& band : bands) {
    each(band);
    for (SubReport& sub : band.SubReports()) ForEachBand(sub.Bands(), each);
  }
}

}  // namespace

// The copy keeps bands, sub-reports and background. This layout's bands are empty while it is
// made, so nothing else may read them meanwhile.
ReportLayout ReportLayout::CopyWithoutBandControls() {
  // Set aside and put back in place, unchanged: each control keeps its place
  // in memory and its link to this layout's counter.
  struct Aside {
    std::vector<std::pair<Band*, std::vector<Control>>> held;
    // A destructor does this so that the controls return even when copying throws. The band
    // pointers hold because no band moves in between.
    ~Aside() {
      for (auto& [band, controls] : held) band->tree_.Unchanged().controls = std::move(controls);
    }
  } aside;
  ForEachBand(Bands(), [&](Band& band) { aside.held.emplace_back(&band, std::move(band.tree_.Unchanged().controls)); });
  ReportLayout copy(*this);
  // Not the structure this layout's map was made for.
  ++*copy.changes_;
  return copy;
}

// The control index's walk of a layout.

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

// Counts the controls in the bands and their sub-reports, not the bands themselves.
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
  // Bands are walked before the background, so a name used in both leads to the control in the
  // band.
  explicit Mapper(const ReportLayout& layout)
      : map_(std::make_shared<Map>(CountBands(layout.Bands()) + CountControls(layout.Background()))) {
    path_.assign(1, kInBands);
    AddBands(layout.Bands());
    path_.assign(1, kInBackground);
    AddControls(layout.Background());
  }

  std::shared_ptr<const Map> Result() && { return std::move(map_); }

 private:
  // A path is a row of indexes. Control 2 of band 3 is 0, 3, 0, 2, and its child 1 adds a 1.
  // Control 4 in band 1 of band 3's first sub-report is 0, 3, 1, 1, 0, 4.
  void AddBands(std::span<const Band> bands) {
    for (std::uint32_t b = 0; b < bands.size(); ++b) {
      path_.push_back(b);
      path_.push_back(kBandControls);
      AddControls(bands[b].Controls());
      const std::span<const SubReport> subs = bands[b].SubReports();
      for (std::uint32_t s = 0; s < subs.size(); ++s) {
        path_.back() = s + 1;
        AddBands(subs[s].Bands());
      }
      // Drops the band's place and the step after it, whichever sub-report that step last named.
      path_.resize(path_.size() - 2);
    }
  }

  void AddControls(std::span<const Control> controls) {
    for (std::uint32_t k = 0; k < controls.size(); ++k) {
      path_.push_back(k);
      // The first control of a name stays.
      std::vector<std::uint32_t>& steps = map_->steps;
      // The start is where the steps will be appended if the name is new: with 4 steps stored, a
      // path of 4 gets start 4 and fills 4 to 7. A repeated name appends nothing.
      const Path path{static_cast<std::uint32_t>(steps.size()), static_cast<std::uint32_t>(path_.size())};
      // The key is a copy of the text, so the shared map does not depend on the layout it was
      // built from.
      std::pmr::string name(controls[k].Name(), &map_->arena);
      if (map_->paths.try_emplace(std::move(name), path).second) steps.insert(steps.end(), path_.begin(), path_.end());
      // Children are added even when their parent's name was taken, since their path goes by place
      // and not by name.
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

// Makes a new map rather than altering the old one, which copies of the layout may still share.
void ControlIndex::Build(const ReportLayout& layout) {
  map_ = Mapper(layout).Result();
  mapped_ = layout.Changes();
}

// Indexes are followed without range checks, so the path must come from a map built at the
// layout's present count.
Control* ControlIndex::At(ReportLayout& layout, Path path) const {
  const std::uint32_t* step = map_->steps.data() + path.start;
  const std::uint32_t* const end = step + path.depth;
  std::span<Control> controls = layout.Background();
  // The step is consumed in both cases; for the background, the remaining steps are all control
  // indexes.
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
  Control* c = nullptr;
  // Each step goes one level deeper, and the last one names the control wanted.
  for (; step != end; ++step) {
    c = &controls[*step];
    controls = c->Children();
  }
  return c;
}

}  // namespace velnor::report
