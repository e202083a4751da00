// The layouts compiled into the main form's four editable reports, read from
// their JSON (printing/main_form/layouts/).

#include <string_view>

#include "platform/report/layout_json.h"
#include "printing/main_form/editable_printing.h"

namespace velnor {

extern const std::string_view kppReport1Layout;
extern const std::string_view kppImpNFCeLayout;
extern const std::string_view kppImpNfCeRedLayout;
extern const std::string_view kppReport2Layout;

report::ReportLayout EditableReport::BuiltIn(std::string_view reportName) {
  if (reportName == "ppImpNFCe") return report::ReadLayoutJson(kppImpNFCeLayout);
  if (reportName == "ppImpNfCeRed") return report::ReadLayoutJson(kppImpNfCeRedLayout);
  if (reportName == "ppReport2") return report::ReadLayoutJson(kppReport2Layout);
  return report::ReadLayoutJson(kppReport1Layout);
}

}  // namespace velnor
