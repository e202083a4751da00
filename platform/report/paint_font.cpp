/*
 * Turns a layout's font spec into the QFont that draws it. PaintFont takes the family and style
 * from UnhintedFont and adds a size computed from DrawnPixelSize, so measuring and painting can
 * share one whole pixel size.
 */
#include "platform/report/paint_font.h"

#include <array>
#include <cmath>
#include <string_view>
#include <utility>

namespace velnor::report {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kFamilies{{
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Lucida Console", "DejaVu Sans Mono"},
}};

}  // namespace

// The match is exact, including case.
std::string SubstituteFamily(const std::string& family) {
  for (const auto& [from, to] : kFamilies)
    if (family == from) return std::string(to);
  return family;
}

int DrawnPixelSize(const FontSpec& spec) {
  // Rounding twice matters near a half: 13.496 becomes 13.50 and then 14, while one rounding would
  // give 13. A 10 point font is 13.33 pixels, drawn at 13.
  const double pixels = std::floor(spec.size * kDesignDpi / 72.0 * 100 + 0.5) / 100;
  return static_cast<int>(std::lround(pixels));
}

QFont PaintFont(const FontSpec& spec, double deviceDpi) {
  QFont font = UnhintedFont(spec);
  // The device turns points into DrawnPixelSize() device pixels; the painter's
  // scale from design to device pixels then gives the size on the device.
  font.setPointSizeF(DrawnPixelSize(spec) * 72.0 / deviceDpi);
  return font;
}

QFont UnhintedFont(const FontSpec& spec) {
  QFont font(QString::fromStdString(SubstituteFamily(spec.name)));
  font.setBold(spec.bold);
  font.setItalic(spec.italic);
  font.setUnderline(spec.underline);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::StyleStrategy(QFont::ForceOutline | QFont::NoSubpixelAntialias));
  // Without kerning a glyph's advance does not depend on its neighbour.
  font.setKerning(false);
  return font;
}

}  // namespace velnor::report
