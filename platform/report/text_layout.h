#pragma once

// A text control's size and lines, laid out once and kept on the control
// (Control::laidOut): the fitting, the heights of bands and the painting read
// what was kept, and a text is laid out anew only when its text, font or the
// width its lines run along has changed since.

#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/report/report_model.h"

namespace velnor::report {

// How a text's lines are made: one line (a label's), its own lines (a memo
// that does not wrap), or its own lines wrapped at blanks.
enum class LineBreaking : std::uint8_t { OneLine, Paragraphs, Wrapped };

struct TextLayout {
  // What it was laid out from: the text, the size its font was given at, the
  // width its lines run along and how they break.
  std::string text;
  double givenSize = 0;
  double width = 0;
  LineBreaking breaking = LineBreaking::OneLine;
  // What was decided: the font (the given one, smaller where a word of a
  // memo was wider than the memo), the lines and the widths measured as they
  // were laid out (a label's always; -1 for a line not measured).
  FontSpec font;
  bool hasLines = true;  // else only the font was decided (FontOf)
  std::vector<QString> lines;
  std::vector<double> widths;
};

// The width a text control's lines run along: its box's, or its height's when
// it is turned across it.
double RunWidth(const Control& control);

// The control's size and lines: a label's one line, a memo's lines (wrapped
// at blanks when it wraps). A wrapping memo, not turned, whose word is wider
// than it takes a smaller font, down to kSmallestFontSize (its font is not
// changed: ShrinkWordsToWidth does). Kept on the control and laid out again
// only when it no longer holds for it.
const TextLayout& LaidOut(const Control& control);

// The font LaidOut() lays the control's lines out at, decided (and kept)
// without laying them out: a text whose lines nobody reads before it is
// painted is wrapped only there.
const FontSpec& FontOf(const Control& control);

// The layout kept on the control when it holds for `text` (the control's own
// or what it shows) at the control's font across `width`; none otherwise.
// Reads only: painters call it from several threads.
const TextLayout* KeptLayout(const Control& control, const std::string& text, double width);

// How the control's lines break.
LineBreaking BreakingOf(const Control& control);

// The lines of `text` at `font` across `width`, and the widths measured;
// `oneLine`: the text's width on one line when measured already at that font,
// else -1.
std::shared_ptr<TextLayout> LayOutAt(const std::string& text, const FontSpec& font, double width,
                                     LineBreaking breaking, double oneLine = -1);

// LayOutAt() into `layout`, whose vectors keep their room for the next.
void LayOutInto(TextLayout& layout, const std::string& text, const FontSpec& font, double width,
                LineBreaking breaking, double oneLine = -1);

// Keeps `layout` on the control, laid out from its text at its font.
void KeepLayout(const Control& control, std::shared_ptr<const TextLayout> layout);

// A label's text on one line: its line breaks read as blanks.
QString OneLine(const std::string& text);

}  // namespace velnor::report
