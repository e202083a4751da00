#pragma once

// Texts kept legible and inside their boxes: a label or memo whose text does
// not fit takes a smaller font, down to kSmallestFontSize, then wraps at
// blanks, then, where its box cannot grow, is cut after the lines it holds.
// Sizes are tried a drawn pixel apart, as every output draws fonts at whole
// design pixels. Lines and cuts fall between characters, never inside one.
//
// When: a text is fitted once, when the form has put it in its box and before
// the engine places its band. A fixed form fits its texts once it is filled
// (ShrinkWrapThenCutEach, ShrinkWrapThenGrowTheBand), a band filled as it
// prints in its handler (ShrinkThenWrapEach), an editable layout as it fills
// a field (ShrinkWrapThenCutInItsRoom; ShrinkThenWrap for a memo of a band
// printed on every page). The engine, placing a band, measures texts as they
// stand and fits only what no form did (RaiseAndShrinkWords): a text designed
// below the smallest size and a memo word wider than its box; on a text
// fitted here before it changes nothing. Stacked bands place their texts
// apart (stacking.h). What a fitting measures at the size it decides is kept
// on the control as its layout (text_layout.h), which the band's height and
// the painting then read.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/font_steps.h"
#include "platform/report/report_model.h"

namespace velnor::report {

// The role of a cell's value in a design: besides its box, it wraps into the
// room between its caption and the cell's bottom.
inline constexpr std::string_view kCellValueRole = "valor";

// Whether the fitting looks at the control: a visible label, or a memo that
// wraps, of a box of its own (not auto-sized), with a text.
bool TextToFit(const Control& control);
// Whether such a control's text fits its box as it is: a label's on one
// line, a memo's wrapped at blanks.
bool FitsAsItIs(const Control& control);

// Raises a text control's font to the smallest size when below it.
void RaiseToSmallestFont(Control& control);

// One label or memo (auto-sized texts keep their font; a turned one is fitted
// along its lines): shrinks, then wraps; what does not fit at the smallest size is wrapped whole, never
// cut: a memo of a band printed on every page goes on in its box on the next
// page (carryOver).
void ShrinkThenWrap(Control& control);
// Every label and memo of the controls, those inside panels too.
void ShrinkThenWrapEach(std::span<Control> controls);

// One label or memo of a box that cannot grow, turned ones too: as
// ShrinkThenWrap, then, at the smallest size, the lines the box holds are kept
// and the rest is given back ("" when the whole text fits). A label that
// wraps becomes a memo.
std::string ShrinkWrapThenCut(Control& control);

// What was cut from a text: the control's name and the rest.
struct CutText {
  std::string control;
  std::string rest;
};

// One text of a form among its siblings (the controls of its band or panel,
// which ends at `bottom`), as ShrinkWrapThenCut in the room it may
// take: its box, down to what stands below it across its width; a cell's
// value (kCellValueRole), besides, up to what stands above it, bottom-aligned.
// A text that stands on one line keeps its place; one turned, framed or
// filled keeps its box. Gives what was cut ("" when nothing).
std::string ShrinkWrapThenCutInItsRoom(std::span<const Control> siblings, Control& control, double bottom);
// Every label and memo of the band, those inside panels too, but those named
// in `skipped`; what was cut, in the controls' order.
std::vector<CutText> ShrinkWrapThenCutEach(Band& band, const std::vector<std::string_view>& skipped = {});
// The same for controls that end at `bottom` (a page's background).
std::vector<CutText> ShrinkWrapThenCutEach(std::span<Control> controls, double bottom,
                                           const std::vector<std::string_view>& skipped = {});

// A memo's text that a box of `height` cannot hold (PrintedHeight) is cut at
// the last blank, CR or LF whose text before it the box holds: the memo keeps
// that text ("" when none), the rest after that character is given back.
std::string CutAtBlankToHeight(Control& memo, double height);

// A text's font, a point at a time down to `smallest` points (one at least),
// until the text, its line breaks dropped, stands on one line of its width.
void ShrinkByPointsToWidth(Control& control, int smallest);

// The first of the lines `lineOf(n)`, n from `fewest` to `most`, that is at
// least `width` wide at `font` (the last when none is): a line filled to the
// width.
std::string FirstLineReaching(const FontSpec& font, double width, int fewest, int most,
                              const std::function<std::string(int)>& lineOf);

// The texts of a band that may grow: each shrinks, down to the smallest size,
// then wraps whole; the controls below one that grows move down as much and
// the band grows with them. Nothing is cut.
void ShrinkWrapThenGrowTheBand(Band& band);
// The same for controls that stand in a band alone: what the band grows by.
double ShrinkWrapThenGrow(std::span<Control> controls);

// The font a wrapping memo prints with: a word wider than the memo (a product
// code, a long number) takes a smaller font, down to kSmallestFontSize, and is
// broken only when it does not fit at that size, where the memo ends. Kept
// with the memo's layout (text_layout.h, FontOf).
FontSpec WordFittingFont(const Control& memo);
void ShrinkWordsToWidth(Control& memo);

// The engine's part, as a band's controls print: a text designed below the
// smallest size is raised to it and fitted (ShrinkThenWrap), a memo's words
// wider than it shrink (ShrinkWordsToWidth), those inside panels too.
void RaiseAndShrinkWords(std::span<Control> controls);

}  // namespace velnor::report
