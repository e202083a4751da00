#pragma once

#include <functional>
#include <string_view>

namespace velnor::report {

// The JSON text of the compiled-in layout of that name, for layouts that
// start from another ("extends"); empty for a name it does not know.
using LayoutResolver = std::function<std::string_view(std::string_view name)>;

}  // namespace velnor::report
