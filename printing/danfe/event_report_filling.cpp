/*
 * Walks a layout's bands and their nested controls to apply the component's font before texts are
 * filled in.
 */
#include "printing/danfe/event_report_filling.h"

#include "printing/danfe/kesp_nfe_danfe_rl.h"
#include "printing/reports/design_roles.h"

namespace velnor::form_filling {

using report::Control;

namespace {

void ApplyFont(std::span<Control> controls, const TFonte& fonte, bool boldValues) {
  for (Control& c : controls) {
    c.font.name = TFonte::FamilyName(fonte.Nome);
    // The step is relative, so a second pass over the same layout shrinks again: 8, 7, 6.
    if (fonte.Nome == nfCourierNew) c.font.size -= 1;
    if (boldValues && c.role == papel::kValor) {
      c.font.bold = fonte.Negrito;
      // With Negrito on, designed italic and underline stay.
      if (!fonte.Negrito) c.font.italic = c.font.underline = false;
    }
    ApplyFont(c.Children(), fonte, boldValues);
  }
}

}  // namespace

void ApplyComponentFont(report::ReportLayout& layout, const TKespNFeDANFeRL& danfe, bool boldValues) {
  for (report::Band& band : layout.Bands()) ApplyFont(band.Controls(), danfe.Fonte, boldValues);
}

}  // namespace velnor::form_filling
