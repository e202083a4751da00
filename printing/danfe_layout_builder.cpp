#include "printing/danfe_layout_builder.h"

#include <QString>
#include <utility>

#include "platform/report/fonts.h"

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

Control Text(ControlKind kind, std::string name, double left, double top, double width, double height,
             std::string text, const TextStyle& style) {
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

double MemoTextHeight(const Control& memo) {
  const auto lines = WrapText(memo.font, QString::fromStdString(memo.text), memo.width, memo.wordWrap);
  return static_cast<double>(lines.size()) * LineHeight(memo.font);
}

}  // namespace velnor::danfe
