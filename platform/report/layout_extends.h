#pragma once

// A layout that starts from another ("extends"): the base's JSON with the
// derived layout's members over it, merged before the layout is read.

#include <nlohmann/json.hpp>

#include "platform/report/layout_resolver.h"

namespace velnor::report {

// The derived layout merged over its base, and that over its own base:
// - top-level members replace the base's, "page" and "styles" member by member;
// - "bands" and "background" list what the result holds, in its order: an
//   entry named as a band or control of the base starts from that one (found
//   anywhere in the base) and replaces the members it gives, a control's
//   "font" member by member; a band without "controls" keeps the base's;
// - "controls", "children" and a sub-report's "bands" follow the same rule.
nlohmann::json ResolveExtends(nlohmann::json derived, const LayoutResolver& resolver);

}  // namespace velnor::report
