#pragma once

// Texts kept legible and inside their boxes: a label or memo whose text does
// not fit takes a smaller font, on one line or wrapped at blanks, but never a
// font below kSmallestFontSize; what does not fit at that size is wrapped
// whole, never cut.

#include <vector>

#include "platform/report/report_model.h"

namespace velnor::report {

// Points: no text prints smaller.
inline constexpr double kSmallestFontSize = 5;

// Raises a text control's font to the smallest size when below it.
void RaiseToSmallestFont(Control& control);
// One label or memo (auto-sized and turned texts keep their font).
void FitTextToBox(Control& control);
// Every label and memo of the controls, those inside panels too.
void FitTextsToBoxes(std::vector<Control>& controls);

// The font a wrapping memo prints with: a word wider than the memo (a product
// code, a long number) takes a smaller font, down to kSmallestFontSize, and is
// broken only when it does not fit at that size, where the memo ends.
FontSpec WordFittingFont(const Control& memo);
void FitWordsToWidth(Control& memo);

}  // namespace velnor::report
