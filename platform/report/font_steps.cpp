/*
 * Steps font sizes by whole drawn pixels, turned back into points at the design resolution.
 */
#include "platform/report/font_steps.h"

#include <cmath>

#include "platform/report/paint_font.h"

namespace velnor::report {

double SmallerFontSize(const FontSpec& font) {
  static const int smallest = DrawnPixelSize(FontSpec{"", kSmallestFontSize});
  const int pixels = DrawnPixelSize(font) - 1;
  return pixels <= smallest ? kSmallestFontSize : pixels * 72.0 / kDesignDpi;
}

bool CanShrink(const FontSpec& font) {
  static const int smallest = DrawnPixelSize(FontSpec{"", kSmallestFontSize});
  return font.size > kSmallestFontSize && DrawnPixelSize(font) > smallest;
}

// The remainder lies between -90 and 90: 270 gives -90 and runs across, 180 gives 0 and does not.
bool LaidAcross(double angle) { return std::abs(std::remainder(angle, 180.0)) > 45; }

}  // namespace velnor::report
