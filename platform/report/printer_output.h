#pragma once

// Printers and the preview window need Qt's widgets, which only the runs that
// print on a printer or show a preview load (with the program's windows): the
// pages reach them as a routine that paints them on the printer's device.
// Defined in printers/; the program forwards to its windows library.

#include <functional>
#include <string>

#include "platform/report/report_options.h"

class QPagedPaintDevice;

namespace velnor::report {

// Paints every page on the device, starting each page past the first itself.
using PageRenderer = std::function<void(QPagedPaintDevice&)>;

// Prints on the printer; an unknown name raises "Impressora não encontrada: ".
// The dialog, when asked for, may cancel (nothing printed, false returned); with
// no display it answers OK.
bool PrintOnPrinter(const PrintOptions& options, const PageRenderer& render);

// A modal preview window; returns when it is closed. Needs a display.
void PreviewOnScreen(const std::string& caption, const PrintOptions& options, const PageRenderer& render);

}  // namespace velnor::report
