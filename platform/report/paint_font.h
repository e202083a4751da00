#pragma once

// The font a text is drawn with: the installed family for the one a layout
// names, at the whole design pixels it is drawn at.

#include <QFont>
#include <string>

#include "platform/report/report_model.h"

namespace velnor::report {

// The installed family that stands for a family the layouts name ("Arial" ->
// "Liberation Sans"); other names pass unchanged.
std::string SubstituteFamily(const std::string& family);

// The design pixels a font is drawn at, whole: Qt rounds a font's size on its
// device to hundredths of a pixel, then to whole pixels. Texts are measured at
// this size, so that a text drawn is as wide as it was measured.
int DrawnPixelSize(const FontSpec& spec);

// The font to paint with on a device of `deviceDpi` whose painter is scaled from
// design pixels (96 per inch) to device pixels.
QFont PaintFont(const FontSpec& spec, double deviceDpi);

// The font of a spec at no size yet: outlines unhinted, no kerning.
QFont UnhintedFont(const FontSpec& spec);

}  // namespace velnor::report
