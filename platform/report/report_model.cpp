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

void ControlTree::LinkTo(std::uint64_t* changes) { report::LinkTo(children, changes); }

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

void Control::Rename(std::string name) {
  if (name != Name()) tree_.Change().name = std::move(name);
}

Control Control::Named(std::string name) const {
  Control copy = *this;
  copy.tree_.Unchanged().name = std::move(name);
  return copy;
}

void Control::SetChildren(std::vector<Control> children) {
  tree_.Change().children = std::move(children);
  tree_.Relink();
}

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

void Band::AddControls(std::span<const Control> controls) {
  std::vector<Control>& own = tree_.Change().controls;
  // Only the new ones need linking, unless all have moved.
  const std::size_t from = own.size() + controls.size() > own.capacity() ? 0 : own.size();
  own.insert(own.end(), controls.begin(), controls.end());
  report::LinkTo(std::span<Control>(own).subspan(from), tree_.Changes());
}

std::vector<Control> Band::TakeControls() {
  std::vector<Control> taken = std::exchange(tree_.Change().controls, {});
  report::LinkTo(taken, nullptr);
  return taken;
}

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
  Link();
}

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

void ReportLayout::InsertBands(std::size_t at, std::vector<Band> bands) {
  std::vector<Band>& own = bands_.Change().bands;
  own.insert(own.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(bands.begin()),
             std::make_move_iterator(bands.end()));
  bands_.Relink();
}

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

Control* ReportLayout::FindControl(std::string_view name) { return index_.Find(*this, name); }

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

ReportLayout ReportLayout::CopyWithoutBandControls() {
  // Set aside and put back in place, unchanged: each control keeps its place
  // in memory and its link to this layout's counter.
  struct Aside {
    std::vector<std::pair<Band*, std::vector<Control>>> held;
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

}  // namespace velnor::report
