#pragma once

// The rows of a stacked band (Band::stack), placed as the band prints.

#include <span>

#include "platform/report/report_model.h"

namespace velnor::report {

// Height of a control as it prints: its wrapped lines for a memo (in the font
// that keeps its words whole, WordFittingFont), one line for a label, its box
// for the rest.
double PrintedHeight(const Control& control);

// Places the visible controls of the band's rows across `width` pixels and
// sets the band's height (the stack's, else its content's); gives the
// content's height. A label too wide for its slot takes the room of its text
// fitted (shrunk, then wrapped), which FitStackedTexts gives the copies of the
// band's controls that print.
double StackBand(Band& band, double width);
void FitStackedTexts(std::span<Control> controls);

}  // namespace velnor::report
