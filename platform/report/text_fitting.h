#pragma once

// Texts kept legible and inside their boxes: a label or memo whose text does
// not fit takes a smaller font, on one line or wrapped at blanks, but never a
// font below kSmallestFontSize. Sizes are tried a drawn pixel apart, as every
// output draws fonts at whole design pixels.

#include <string>
#include <vector>

#include "platform/report/report_model.h"

namespace velnor::report {

// Points: no text prints smaller.
inline constexpr double kSmallestFontSize = 5;

// Whether a text turned by `angle` degrees runs across its box (near 90 or
// 270): its lines then run along the box's height.
bool LaidAcross(double angle);

// Whether the fitting looks at the control: a visible label, or a memo that
// wraps, of a box of its own (not auto-sized), with a text.
bool TextToFit(const Control& control);
// Whether such a control's text fits its box as it is: a label's on one
// line, a memo's wrapped at blanks.
bool FitsAsItIs(const Control& control);

// Raises a text control's font to the smallest size when below it.
void RaiseToSmallestFont(Control& control);
// One label or memo (auto-sized and turned texts keep their font). What does
// not fit at the smallest size is wrapped whole, never cut: a memo of a band
// printed on every page goes on in its box on the next page (carryOver).
void FitTextToBox(Control& control);
// Every label and memo of the controls, those inside panels too.
void FitTextsToBoxes(std::vector<Control>& controls);

// One label or memo of a box that cannot grow, turned ones too: as
// FitTextToBox, then, at the smallest size, the lines the box holds are kept
// and the rest is given back ("" when the whole text fits). A label that
// wraps becomes a memo.
std::string FitTextOrCut(Control& control);

// The font a wrapping memo prints with: a word wider than the memo (a product
// code, a long number) takes a smaller font, down to kSmallestFontSize, and is
// broken only when it does not fit at that size, where the memo ends.
FontSpec WordFittingFont(const Control& memo);
void FitWordsToWidth(Control& memo);

}  // namespace velnor::report
