// The layouts compiled into the main form's four editable reports, read from
// their JSON (printing/main_form/layouts/).

#include <string_view>

#include "platform/report/compiled_layouts.h"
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

}  // namespace

// Each text is read once per process, and every report gets a copy of its own.
report::ReportLayout EditableReport::BuiltIn(std::string_view reportName) {
  return report::CompiledLayout(LayoutText(reportName));
}

void EditableReport::ReadBuiltInLayout(std::string_view reportName) {
  report::CompiledLayout(LayoutText(reportName));
}

report::ReportLayout& EditableReport::Layout() {
  if (!layout_) layout_ = BuiltIn(name);
  return *layout_;
}

}  // namespace velnor
