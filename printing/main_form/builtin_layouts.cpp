// The layouts compiled into the main form's four editable reports, read from
// their JSON (printing/main_form/layouts/).

#include <map>
#include <mutex>
#include <string_view>

#include "platform/report/layout_json.h"
#include "printing/main_form/editable_printing.h"

namespace velnor {

extern const std::string_view kppReport1Layout;
extern const std::string_view kppImpNFCeLayout;
extern const std::string_view kppImpNfCeRedLayout;
extern const std::string_view kppReport2Layout;

namespace {

std::string_view LayoutText(std::string_view reportName) {
  if (reportName == "ppImpNFCe") return kppImpNFCeLayout;
  if (reportName == "ppImpNfCeRed") return kppImpNfCeRedLayout;
  if (reportName == "ppReport2") return kppReport2Layout;
  return kppReport1Layout;
}

// The layouts read so far, by the address of their text: each text is read
// once per process, and every report gets a copy of its own.
std::mutex layoutsMutex;
std::map<const char*, report::ReportLayout>& ReadLayouts() {
  static std::map<const char*, report::ReportLayout> layouts;
  return layouts;
}

const report::ReportLayout& ReadLayout(std::string_view text) {
  auto& layouts = ReadLayouts();
  auto found = layouts.find(text.data());
  if (found == layouts.end()) found = layouts.emplace(text.data(), report::ReadLayoutJson(text)).first;
  return found->second;
}

}  // namespace

report::ReportLayout EditableReport::BuiltIn(std::string_view reportName) {
  const std::lock_guard lock(layoutsMutex);
  return ReadLayout(LayoutText(reportName));
}

void EditableReport::ReadBuiltInLayout(std::string_view reportName) {
  const std::lock_guard lock(layoutsMutex);
  ReadLayout(LayoutText(reportName));
}

report::ReportLayout& EditableReport::Layout() {
  if (!layout_) layout_ = BuiltIn(name);
  return *layout_;
}

}  // namespace velnor
