// The plan of an editable layout, made again band by band as the layout changes.

#include "printing/main_form/layout_plan.h"

#include <algorithm>

#include "platform/report/text_fitting.h"

namespace velnor {
namespace {

// Splits the texts with fields of `controls` (which end at `bottom`) into
// pieces, empties them, and fits the other texts to their rooms, as a filled
// text is fitted.
void PlanControls(std::span<report::Control> controls, double bottom, BandFitting fitting,
                  std::vector<std::uint32_t>& path, std::vector<FieldText>& texts) {
  // `path` holds the indexes from the band down to the current control; each turn pushes one and
  // pops it again, so a FieldText copies its full position.
  for (std::uint32_t i = 0; i < controls.size(); ++i) {
    report::Control& c = controls[i];
    path.push_back(i);
    // Children come first, with their parent's height as the bottom of their room. The recursion
    // also ends before a reference into `texts` is taken, which a growing vector would leave
    // dangling.
    PlanControls(c.Children(), c.height, fitting, path, texts);
    // A "{" without a "}" also lands here: its text becomes one literal piece whose field stays
    // -1.
    if (c.text.find('{') != std::string::npos) {
      FieldText& text = texts.emplace_back();
      text.path = path;
      // "Nota {num:000} de {data}" gives two pieces: "Nota " with num and mask 000, then " de "
      // with data and no mask.
      ForEachPlaceholder(
          c.text, [&](std::string_view part) { text.pieces.push_back({std::string(part), {}, {}}); },
          [&](std::string_view name, std::string_view mask) {
            if (text.pieces.empty() || text.pieces.back().field >= 0) text.pieces.emplace_back();
            text.pieces.back().name = name;
            text.pieces.back().mask = mask;
            // Zero only marks the piece as holding a field; Refresh puts the real index in once
            // all names are known.
            text.pieces.back().field = 0;
          });
      // Cleared only after the split, because the parts handed to the callbacks are views into
      // this text.
      c.text.clear();
    } else if (fitting == BandFitting::Grow) {
      report::ShrinkThenWrap(c);  // the band grows as it prints
    } else {
      FitText(c, controls, bottom, fitting);
    }
    path.pop_back();
  }
}

}  // namespace

BandFitting FittingOf(const report::Band& band) {
  if (band.autoSize) return BandFitting::Grow;
  return report::RepeatsOnEveryPage(band.type) ? BandFitting::CarryOver : BandFitting::Cut;
}

std::string FitText(report::Control& c, std::span<const report::Control> siblings, double bottom,
                    BandFitting fitting) {
  // A memo outside a Cut band is not cut here, so nothing is reported as left over.
  if (fitting != BandFitting::Cut && c.kind == report::ControlKind::Memo) {
    report::ShrinkThenWrap(c);
    return {};
  }
  return report::ShrinkWrapThenCutInItsRoom(siblings, c, bottom);
}

bool LayoutPlan::Refresh(const std::vector<const report::Band*>& bands) {
  bool changed = bands.size() != bands_.size();
  bands_.resize(bands.size());
  for (std::size_t i = 0; i < bands.size(); ++i) {
    BandPlan& plan = bands_[i];
    const std::span<const report::Control> controls = bands[i]->Controls();
    // The comparison uses `source`, the untouched copy of the design; `prepared` has been fitted
    // and emptied and would differ from it.
    if (std::equal(plan.source.begin(), plan.source.end(), controls.begin(), controls.end())) continue;
    changed = true;
    plan.source.assign(controls.begin(), controls.end());
    plan.prepared = plan.source;
    plan.texts.clear();
    std::vector<std::uint32_t> path;
    PlanControls(plan.prepared, bands[i]->height, FittingOf(*bands[i]), path, plan.texts);
  }
  if (!changed) return false;
  // The names are gathered from all bands, the unchanged ones too, since one list serves the whole
  // layout.
  names_.clear();
  for (const BandPlan& band : bands_)
    for (const FieldText& text : band.texts)
      for (const TextPiece& piece : text.pieces)
        if (piece.field >= 0) names_.push_back(piece.name);
  // Sorting brings equal names together for unique and allows the binary search below.
  std::ranges::sort(names_);
  names_.erase(std::unique(names_.begin(), names_.end()), names_.end());
  // A new name can shift the index of others, so unchanged bands are numbered again too. With
  // names data, num the piece num gets 1; if cfop is added it gets 2.
  for (BandPlan& band : bands_)
    for (FieldText& text : band.texts)
      for (TextPiece& piece : text.pieces)
        if (piece.field >= 0)
          piece.field = static_cast<int>(std::ranges::lower_bound(names_, piece.name) - names_.begin());
  return true;
}

}  // namespace velnor
