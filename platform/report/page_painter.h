#pragma once

// Paints laid-out pages with Qt's painter on any device: PDF, printer, image.

#include <QPainter>

#include "platform/report/report.h"

namespace velnor::report {

// Paints one page at the device's origin; `deviceDpi` is the device's
// resolution (design pixels are scaled by deviceDpi / 96).
void PaintPage(QPainter& painter, const PreparedPage& page, double deviceDpi);

// The text a control shows on its page (system information resolved).
std::string ShownText(const Control& control, const PreparedPage& page);

}  // namespace velnor::report
