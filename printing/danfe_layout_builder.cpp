/*
 * Makes report controls and bands from names, positions and sizes, so that a layout can be written
 * as a list of calls. The makers build on Base for the shared geometry, and the text ones on Text
 * for font, alignment and tag. AddRow composes captions, values and dividers into the caller's
 * list. FitValueToCell and MemoTextHeight work on controls that already hold their text, because
 * both measure it with the control's own font and width.
 */
#include "printing/danfe_layout_builder.h"

#include <QString>
#include <algorithm>
#include <utility>

#include "platform/report/fonts.h"
#include "platform/report/text_fitting.h"

namespace velnor::danfe {

using namespace report;

namespace {

Control Base(ControlKind kind, std::string name, double left, double top, double width, double height) {
  Control c;
  c.kind = kind;
  c.name = std::move(name);
  c.left = left;
  c.top = top;
  c.width = width;
  c.height = height;
  return c;
}

// The style's pixel size is turned into points here, so callers give the sizes as designed and
// must not convert them first.
Control Text(ControlKind kind, std::string name, double left, double top, double width, double height, std::string text,
             const TextStyle& style) {
  Control c = Base(kind, std::move(name), left, top, width, height);
  c.text = std::move(text);
  c.font.name = style.family;
  c.font.size = Pt(style.px);
  c.font.bold = style.bold;
  c.alignment = style.align;
  c.tag = style.tag;
  return c;
}

}  // namespace

Control Label(std::string name, double left, double top, double width, double height, std::string text,
              TextStyle style) {
  return Text(ControlKind::Label, std::move(name), left, top, width, height, std::move(text), style);
}

Control Memo(std::string name, double left, double top, double width, double height, std::string text,
             TextStyle style) {
  return Text(ControlKind::Memo, std::move(name), left, top, width, height, std::move(text), style);
}

Control HLine(std::string name, double left, double top, double width) {
  Control c = Base(ControlKind::Line, std::move(name), left, top, width, 1);
  c.direction = LineDirection::Horizontal;
  return c;
}

Control VLine(std::string name, double left, double top, double height) {
  Control c = Base(ControlKind::Line, std::move(name), left, top, 1, height);
  c.direction = LineDirection::Vertical;
  return c;
}

Control Box(std::string name, double left, double top, double width, double height) {
  return Base(ControlKind::Rectangle, std::move(name), left, top, width, height);
}

Control Shade(std::string name, double left, double top, double width, double height) {
  Control c = Base(ControlKind::Label, std::move(name), left, top, width, height);
  c.text = "  ";
  c.transparent = false;
  c.background = kCinza;
  return c;
}

Control Picture(std::string name, double left, double top, double width, double height) {
  Control c = Base(ControlKind::Image, std::move(name), left, top, width, height);
  c.fit = ImageFit::Proportional;
  return c;
}

Control Barcode(std::string name, double left, double top, double width, double height) {
  Control c = Base(ControlKind::Barcode128, std::move(name), left, top, width, height);
  c.quietZone = 8;
  return c;
}

Band MakeBand(std::string name, BandType type, double height, std::vector<Control> controls) {
  Band b;
  b.name = std::move(name);
  b.type = type;
  b.height = height;
  b.controls = std::move(controls);
  return b;
}

// A width of zero or less stands for 160 px. That serves calls without the argument, but an AddRow
// cell of 4 px or less would get it too.
Control Caption(std::string name, double x, double y, std::string text, double width) {
  return Label(std::move(name), x, y, width > 0 ? width : 160, 8, std::move(text), {7, false, Alignment::Left, 10});
}

Control Title(std::string name, double x, double y, std::string text) {
  return Label(std::move(name), x, y, 400, 10, std::move(text), {8, true, Alignment::Left, 30});
}

// Values take a 14 px line that ends at the row's bottom. With rowTop 30 and h 30, captions start
// at 31, values run from 46 to 60 and dividers from 30 to 61, the extra pixel joining them to a
// rule drawn at 60.
void AddRow(std::vector<Control>& c, double rowTop, double h, const std::vector<Cell>& cells,
            const std::string& linePrefix, const TextStyle& valueStyle) {
  int n = 0;
  for (const Cell& cell : cells) {
    if (n++ > 0) c.push_back(VLine(linePrefix + std::to_string(n - 1), cell.x, rowTop, h + 1));
    c.push_back(Caption(cell.caption, cell.x + 3, rowTop + 1, cell.text, cell.width - 4));
    TextStyle style = valueStyle;
    style.align = cell.align;
    c.push_back(Label(cell.value, cell.x + 3, rowTop + h - 14, cell.width - 6, 14, "", style));
  }
}

// Gives an overlong value the free space above it. In a 30 px row from AddRow the caption ends at
// 9 and the value spans 16 to 30, so the room grows from 14 to 21 px while the bottom stays put.
void FitValueToCell(Control& value, const Control& caption) {
  if (value.text.empty() || TextWidth(value.font, QString::fromStdString(value.text)) <= value.width) return;
  Control room = value;
  room.top = std::min(value.top, caption.Bottom());
  room.height = value.Bottom() - room.top;
  room.layout = VerticalAlignment::Bottom;
  FitTextToBox(room);
  value = std::move(room);
}

// The height follows from the wrapped lines and ignores the memo's own height.
double MemoTextHeight(const Control& memo) {
  const auto lines = WrapText(memo.font, QString::fromStdString(memo.text), memo.width, memo.wordWrap);
  return static_cast<double>(lines.size()) * LineHeight(memo.font);
}

}  // namespace velnor::danfe
