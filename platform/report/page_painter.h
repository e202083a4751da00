#pragma once

// Paints laid-out pages with Qt's painter on any device: PDF, printer, image.

#include <QPainter>

#include "platform/report/control_geometry.h"
#include "platform/report/report.h"

namespace velnor::report {

// Paints one page at the device's origin; `deviceDpi` is the device's
// resolution (design pixels are scaled by deviceDpi / 96).
void PaintPage(QPainter& painter, const PreparedPage& page, double deviceDpi);

}  // namespace velnor::report
