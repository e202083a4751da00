#pragma once

// The texts of a fixed form fitted to their boxes once the form is filled:
// each label or memo of a box that cannot grow shrinks, down to the smallest
// size, then wraps within its box, and only then is cut. A text's box reaches
// down to what stands below it; a cell's value (role "valor") wraps, besides,
// into the room between its caption and the cell's bottom, bottom-aligned. A
// text that stands on one line keeps its place; one turned, framed or filled
// keeps its box.

#include <string>
#include <string_view>
#include <vector>

#include "platform/report/report_model.h"

namespace velnor {

// What the fitting cut from a text: the control's name and the rest.
struct CutText {
  std::string control;
  std::string rest;
};

// One control among its siblings (the controls of its band or panel, which
// ends at `bottom`): gives what was cut of its text ("" when nothing).
std::string FitTextToItsBox(std::vector<report::Control>& siblings, report::Control& control, double bottom);

// Every label and memo of the band, those inside panels too, but those named
// in `skipped`; what was cut, in the controls' order.
std::vector<CutText> FitTextsToTheirBoxes(report::Band& band, const std::vector<std::string_view>& skipped = {});

// The texts of a band that may grow: each shrinks, down to the smallest size,
// then wraps whole; the controls below one that grows move down as much and
// the band grows with them. Nothing is cut.
void FitTextsGrowingTheBand(report::Band& band);

}  // namespace velnor
