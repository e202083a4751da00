#include "platform/report/compiled_layouts.h"

#include <map>
#include <mutex>

namespace velnor::report {

const ReportLayout& CompiledLayout(std::string_view text, const LayoutResolver& resolver) {
  static std::mutex mutex;
  static std::map<const char*, ReportLayout> layouts;
  const std::lock_guard lock(mutex);
  auto found = layouts.find(text.data());
  if (found == layouts.end()) found = layouts.emplace(text.data(), ReadLayoutJson(text, resolver)).first;
  return found->second;
}

}  // namespace velnor::report
