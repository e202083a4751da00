#pragma once

// Small makers of the controls and bands the DANFE layouts are drawn with.
// Positions and sizes are design pixels; font sizes are given in pixels as the
// layouts are designed and stored in points.

#include <string>
#include <string_view>
#include <vector>

#include "platform/report/report.h"

namespace velnor::danfe {

inline constexpr report::Color kCinza = 0xDDDDDD;  // shaded cells

// Points of a font designed `px` pixels high.
inline double Pt(double px) { return px * 72.0 / report::kDesignDpi; }

struct TextStyle {
  double px = 7;
  bool bold = false;
  report::Alignment align = report::Alignment::Left;
  int tag = 0;
  const char* family = "Arial";
};

report::Control Label(std::string name, double left, double top, double width, double height, std::string text,
                      TextStyle style = {});
report::Control Memo(std::string name, double left, double top, double width, double height, std::string text,
                     TextStyle style = {});
report::Control HLine(std::string name, double left, double top, double width);
report::Control VLine(std::string name, double left, double top, double height);
report::Control Box(std::string name, double left, double top, double width, double height);
// A grey cell: a label with a background and a caption of two blanks.
report::Control Shade(std::string name, double left, double top, double width, double height);
report::Control Picture(std::string name, double left, double top, double width, double height);
report::Control Barcode(std::string name, double left, double top, double width, double height);
report::Band MakeBand(std::string name, report::BandType type, double height,
                      std::vector<report::Control> controls = {});

// Tag 10: cell caption (Arial 7 px); Tag 30: box title (bold Arial 8 px).
report::Control Caption(std::string name, double x, double y, std::string text, double width = 0);
report::Control Title(std::string name, double x, double y, std::string text);

// One cell of a box row: caption and value names, caption text, left and width.
struct Cell {
  std::string caption;
  std::string text;
  std::string value;
  double x;
  double width;
  report::Alignment align;
};
// The cells of one row of `h` pixels starting at `rowTop`: a vertical line
// (named prefix + 1, 2, ...) left of every cell after the first, captions 1 px
// below the top and values on the bottom line in `valueStyle`.
void AddRow(std::vector<report::Control>& controls, double rowTop, double h, const std::vector<Cell>& cells,
            const std::string& linePrefix, const TextStyle& valueStyle);
// A cell's value that its line cannot hold takes smaller type, down to the
// smallest size, then wraps into the room between its caption and the cell's
// bottom; a value that fits stays as designed.
void FitValueToCell(report::Control& value, const report::Control& caption);

// Height in design pixels of the lines a memo shows with its font and width.
double MemoTextHeight(const report::Control& memo);

// Every control placed directly on a band, in order (panels' children not included).
template <typename F>
void ForEachBandControl(std::vector<report::Band>& bands, F&& f) {
  for (report::Band& band : bands)
    for (report::Control& c : band.controls) f(band, c);
}

}  // namespace velnor::danfe
