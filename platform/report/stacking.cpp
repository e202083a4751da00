#include "platform/report/stacking.h"

#include <QString>
#include <algorithm>

#include "platform/report/fonts.h"
#include "platform/report/text_fitting.h"
#include "platform/report/text_layout.h"

namespace velnor::report {
namespace {

Control* Named(std::span<Control> controls, const std::string& name) {
  for (Control& c : controls)
    if (c.Name() == name) return &c;
  return nullptr;
}

// A QR code is square: as wide as it is high, centred in its slot.
bool IsSquare(const Control& c) { return c.kind == ControlKind::QRMatrix || c.kind == ControlKind::QRCode; }

}  // namespace

double PrintedHeight(const Control& c) {
  switch (c.kind) {
    case ControlKind::Memo: {
      // A memo turned across its box runs its lines along its height.
      if (RunWidth(c) != c.width)
        return static_cast<double>(WrappedLineCount(c.font, QString::fromStdString(c.text), c.width, c.wordWrap)) *
               LineHeight(c.font);
      const TextLayout& laidOut = LaidOut(c);
      return static_cast<double>(laidOut.lines.size()) * LineHeight(laidOut.font);
    }
    case ControlKind::Label:
    case ControlKind::SystemInfo:
      return LineHeight(c.font);
    default:
      return c.height;
  }
}

double StackBand(Band& band, double width) {
  const Stack& stack = band.stack;
  double content = 0;
  for (const StackColumn& column : stack.columns) {
    const double columnWidth = column.width > 0 ? column.width : width - column.left;
    std::vector<std::vector<StackSlot>> everyControl;
    if (column.rows.empty())
      for (const Control& c : band.Controls()) everyControl.push_back({{c.Name()}});
    double y = 0;
    for (const auto& row : column.rows.empty() ? everyControl : column.rows) {
      double rowHeight = 0;
      for (const StackSlot& slot : row) {
        Control* c = Named(band.Controls(), slot.name);
        if (c == nullptr || !c->visible) continue;
        const double x0 = slot.left >= 0 ? slot.left : columnWidth + slot.left;
        c->left = column.left + x0;
        c->width = std::max(0.0, columnWidth - slot.right - x0);
        if (IsSquare(*c)) {
          c->width = std::min(c->width, c->height);
          c->left = column.left + x0 + (columnWidth - slot.right - x0 - c->width) / 2;
        }
        c->top = y;
        ShrinkWordsToWidth(*c);
        double h = PrintedHeight(*c);
        if (c->kind == ControlKind::Memo) {
          c->height = h;
        } else if (c->kind == ControlKind::Label && c->visible) {
          // A label too wide for its slot shrinks, then wraps and its row
          // grows: the band's copies on the page are fitted so as they print
          // (FitStackedTexts), the band's own keep their font for the next time.
          Control fitted = *c;
          fitted.height = LineHeight(fitted.font);
          ShrinkThenWrap(fitted);
          h = PrintedHeight(fitted);
          c->height = h;
          // Laid out as it stands on one line, it is so on the page.
          c->laidOut = fitted.laidOut;
        }
        rowHeight = std::max(rowHeight, h);
      }
      y += rowHeight;
    }
    content = std::max(content, y);
  }
  band.height = stack.height > 0 ? stack.height : content;
  return content;
}

void FitStackedTexts(std::span<Control> controls) {
  for (Control& c : controls)
    if (c.kind == ControlKind::Label) ShrinkThenWrap(c);
}

}  // namespace velnor::report
