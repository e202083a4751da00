#pragma once

// The width of the item lists' code column on every DANFE form.

#include "platform/report/report_model.h"

namespace velnor {

class TNFe;
class TKespNFeDANFeRL;

// LarguraCodProd, or wider, up to 90 pixels, so that each code of the note
// (as ManterCodigo gives it) stands whole, in `font` at the smallest size.
int CodeColumnWidth(const TKespNFeDANFeRL& danfe, const TNFe& nfe, report::FontSpec font);

}  // namespace velnor
