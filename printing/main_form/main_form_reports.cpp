#include "printing/main_form/main_form_reports.h"

#include "shell/frm_principal.h"

namespace velnor {

MainFormReports& TFrmPrincipal::Reports() {
  if (!reports_) {
    reports_ = {new MainFormReports, [](MainFormReports* reports) { delete reports; }};
  }
  return *reports_;
}

EditableReports& EditableReportsOf(TFrmPrincipal& form) { return form.Reports().Editable; }

}  // namespace velnor
