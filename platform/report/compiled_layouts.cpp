#include "platform/report/compiled_layouts.h"

#include <map>
#include <mutex>

namespace velnor::report {

// The text is read with no lock held: reading may measure fonts, which waits
// for the process's background work, and that work may ask for a layout too.
// Two threads reading the same text at once keep the first result.
const ReportLayout& CompiledLayout(std::string_view text, const LayoutResolver& resolver) {
  static std::mutex mutex;
  static std::map<const char*, ReportLayout> layouts;
  {
    const std::lock_guard lock(mutex);
    if (auto found = layouts.find(text.data()); found != layouts.end()) return found->second;
  }
  ReportLayout layout = ReadLayoutJson(text, resolver);
  // Every copy of the design finds its controls through this one map.
  layout.MapNames();
  const std::lock_guard lock(mutex);
  return layouts.emplace(text.data(), std::move(layout)).first->second;
}

}  // namespace velnor::report
