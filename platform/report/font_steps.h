#pragma once

// The sizes a text steps down through to fit its box, a drawn pixel apart,
// and which way its lines run.

#include "platform/report/report_model.h"

namespace velnor::report {

// Points: no text prints smaller.
inline constexpr double kSmallestFontSize = 5;

// The next size a text tries: a drawn pixel smaller, the smallest size at
// last; and whether a smaller size would be drawn smaller.
double SmallerFontSize(const FontSpec& font);
bool CanShrink(const FontSpec& font);

// Whether a text turned by `angle` degrees runs across its box (near 90 or
// 270): its lines then run along the box's height.
bool LaidAcross(double angle);

}  // namespace velnor::report
