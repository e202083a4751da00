#pragma once

// What the event and voiding reports' handlers share: the font rules they
// apply before filling; their texts are in nfe/danfe_texts/event_texts.h and
// formats.h.

#include "platform/report/report_model.h"

namespace velnor {

class TKespNFeDANFeRL;

namespace form_filling {

// Every control of every band takes the face of the component's font (Courier
// New one point smaller); with `boldValues`, value labels follow Negrito.
void ApplyComponentFont(report::ReportLayout& layout, const TKespNFeDANFeRL& danfe, bool boldValues);

}  // namespace form_filling
}  // namespace velnor
