#pragma once

// The width of the item lists' code column on every DANFE form.

#include <functional>
#include <string>

#include "platform/report/report_model.h"

namespace velnor {

class TNFe;
class TProd;

// `designed` (LarguraCodProd), or wider, up to 90 pixels, so that each item's
// code, as the form prints it (`code`), stands whole in `font` at the
// smallest size.
int CodeColumnWidth(int designed, const TNFe& nfe, report::FontSpec font,
                    const std::function<std::string(const TProd&)>& code);

}  // namespace velnor
