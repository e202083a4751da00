#pragma once

// The main form's DANFE components and editable reports, made on first use and
// owned by its printer (main_form_printer.h).

#include "printing/danfce/kesp_nfe_danfce_fortes.h"
#include "printing/danfce/kesp_nfe_danfce_fortes_a4.h"
#include "printing/danfe/kesp_nfe_danfe_rl.h"
#include "printing/main_form/editable_printing.h"

namespace velnor {

struct MainFormReports {
  // The DANFCe components laid out as the main form has them.
  MainFormReports();

  TKespNFeDANFeRL danfe_NFe_A4_Fortes;
  TKespNFeDANFCeFortes danfe_NFCe_Fortes;
  TKespNFeDANFCeFortesA4 danfe_NFCe_A4_Fortes;
  EditableReports Editable;
};

}  // namespace velnor
