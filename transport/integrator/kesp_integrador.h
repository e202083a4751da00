#pragma once

// The fiscal-equipment integrator. The fiscal-document component links to it
// without owning it; the link clears itself when the integrator goes.

#include "fiscal/base/kesp_component.h"
#include "transport/component/free_notification.h"

namespace velnor {

class TKespIntegrador : public TKespComponent, public TKespLinkable {};

}  // namespace velnor
