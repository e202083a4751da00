#pragma once

// The portrait layout of the voiding report: title, the issuer (hidden as
// designed), the voided range with the authority's answer, and the footer.

#include "printing/danfe/frm_nfe_da_inut_rl.h"

namespace velnor {

class TfrmNFeDAInutRLRetrato : public TfrmNFeDAInutRL {
 public:
  TfrmNFeDAInutRLRetrato();

  static TFormClass Classe();

  // Shown in the footer when the component names neither system nor user.
  static constexpr const char* kCreditos = "Gerado por Velnor";

 protected:
  void Preparar() override;

 private:
  void RLInutBeforePrint();
  void SetText(const char* name, const std::string& text);
};

}  // namespace velnor
