// The rooms the texts of a fixed form are fitted in, among the controls of
// their band.

#include <QString>
#include <algorithm>
#include <span>
#include <utility>

#include "platform/report/stacking.h"
#include "platform/report/text_fitting.h"

namespace velnor::report {
namespace {

constexpr double kTolerance = 0.5;  // design pixels

bool Covers(const Control& outer, const Control& inner) {
  return outer.left <= inner.left + kTolerance && outer.Right() >= inner.Right() - kTolerance &&
         outer.top <= inner.top + kTolerance && outer.Bottom() >= inner.Bottom() - kTolerance;
}

bool Across(const Control& a, const Control& b) {
  return std::min(a.Right(), b.Right()) - std::max(a.left, b.left) > kTolerance;
}

// The room a text may take: its box, down to the nearest control below it
// across its width (or the frame around it, or `bottom`); a cell's value,
// besides, up to the bottom of the nearest control above it (its caption, or
// the row's rule). Never less than its box.
Control RoomOf(std::span<const Control> siblings, const Control& text, double bottom) {
  double above = -1;
  for (const Control& other : siblings) {
    if (&other == &text || !other.visible) continue;
    if (Covers(other, text)) {
      bottom = std::min(bottom, other.Bottom());
    } else if (Across(other, text)) {
      if (other.top > text.top + kTolerance) bottom = std::min(bottom, other.top);
      if (other.top < text.top) above = std::max(above, other.Bottom());
    }
  }
  Control room = text;
  if (text.role == kCellValueRole && above >= 0 && above < text.top) {
    room.top = above;
    room.layout = VerticalAlignment::Bottom;
  }
  room.height = std::max(text.Bottom(), bottom) - room.top;
  return room;
}

}  // namespace

std::string ShrinkWrapThenCutInItsRoom(std::span<const Control> siblings, Control& control, double bottom) {
  RaiseToSmallestFont(control);
  if (!TextToFit(control) || FitsAsItIs(control)) return {};
  // A text turned, framed or filled keeps its box.
  if (control.angle != 0 || control.borders != kBorderNone || !control.transparent) return ShrinkWrapThenCut(control);
  Control room = RoomOf(siblings, control, bottom);
  if (room.top == control.top && room.height == control.height) return ShrinkWrapThenCut(control);
  std::string rest = ShrinkWrapThenCut(room);
  if (control.kind == ControlKind::Label && room.kind == ControlKind::Label) {
    // On one line the text stands where designed.
    control.font.size = room.font.size;
    control.text = std::move(room.text);
    control.laidOut = std::move(room.laidOut);
  } else {
    control = std::move(room);
  }
  return rest;
}

namespace {

void FitEach(std::span<Control> controls, double bottom, const std::vector<std::string_view>& skipped,
             std::vector<CutText>& cut) {
  for (Control& c : controls) {
    if (!c.Children().empty()) FitEach(c.Children(), c.height, skipped, cut);
    if (std::find(skipped.begin(), skipped.end(), c.Name()) != skipped.end()) continue;
    std::string rest = ShrinkWrapThenCutInItsRoom(controls, c, bottom);
    if (!rest.empty()) cut.push_back({c.Name(), std::move(rest)});
  }
}

}  // namespace

std::vector<CutText> ShrinkWrapThenCutEach(std::span<Control> controls, double bottom,
                                           const std::vector<std::string_view>& skipped) {
  std::vector<CutText> cut;
  FitEach(controls, bottom, skipped, cut);
  return cut;
}

std::vector<CutText> ShrinkWrapThenCutEach(Band& band, const std::vector<std::string_view>& skipped) {
  return ShrinkWrapThenCutEach(band.Controls(), band.height, skipped);
}

void ShrinkWrapThenGrowTheBand(Band& band) { band.height += ShrinkWrapThenGrow(band.Controls()); }

double ShrinkWrapThenGrow(std::span<Control> controls) {
  double grownBy = 0;
  // Top down, so that a control moved by one above it grows from its new place.
  std::vector<std::size_t> order(controls.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return controls[a].top < controls[b].top; });
  for (const std::size_t i : order) {
    Control& c = controls[i];
    ShrinkThenWrap(c);
    if (c.kind != ControlKind::Memo || !c.visible || c.autoSize) continue;
    c.carryOver = false;
    const double grown = PrintedHeight(c) - c.height;
    if (grown <= 0) continue;
    const double bottom = c.Bottom();
    c.height += grown;
    for (Control& other : controls)
      if (&other != &c && other.top >= bottom - kTolerance) other.top += grown;
    grownBy += grown;
  }
  return grownBy;
}

std::string CutAtBlankToHeight(Control& memo, double height) {
  const QString whole = QString::fromStdString(memo.text);
  auto holds = [&](qsizetype length) {
    Control part = memo;
    part.text = whole.left(length).toStdString();
    return PrintedHeight(part) <= height;
  };
  // A longer part never takes fewer lines, so the cuts are searched by halves.
  std::vector<qsizetype> cuts;
  for (qsizetype i = 0; i < whole.size(); ++i)
    if (whole[i] == QChar(' ') || whole[i] == QChar('\r') || whole[i] == QChar('\n')) cuts.push_back(i);
  qsizetype low = 0, high = static_cast<qsizetype>(cuts.size());
  while (low < high) {
    const qsizetype mid = (low + high + 1) / 2;
    if (holds(cuts[mid - 1]))
      low = mid;
    else
      high = mid - 1;
  }
  const qsizetype cut = low == 0 ? -1 : cuts[low - 1];
  memo.text = cut < 0 ? "" : whole.left(cut).toStdString();
  return whole.mid(cut + 1).toStdString();
}

}  // namespace velnor::report
