#pragma once

// The simplified DANFE on a narrow roll: 90 mm wide, as long as its content.

#include <optional>
#include <string>

#include "printing/danfe/frl_danfe_rl.h"

namespace velnor {

class TfrlDANFeRLSimplificado : public TfrlDANFeRL {
 public:
  TfrlDANFeRLSimplificado();

  // Title, margins, code column, invoice row and duplicates; run at the start
  // of every pass.
  void RLNFeBeforePrint();
  // Stores the text as the component's protocol.
  void ProtocoloNFE(const std::string& sProtocolo);

  int FNumItem = 0;

 protected:
  void Preparar() override;

 private:
  report::Control& C(std::string_view name) { return RLNFe.ControlNamed(name); }

  void rlb01_ChaveBeforePrint();
  void RLb02_EmitenteBeforePrint(report::Band& band);
  void RLb03_DadosGeraisBeforePrint();
  void RLb04_DestinatarioBeforePrint();
  void rlb05b_Desc_ItensBeforePrint();
  void RLb06a_TotaisBeforePrint();
  void RLb06b_TributosBeforePrint();
  void FaturaReal();
  void Duplicatas();

  // As designed: the issuer's memo below the logo, the description column
  // right of the code column, the recipient's top and its distance below the
  // status line.
  double FAbaixoDoLogo = 0;
  double FEntreColunas = 0;
  double FTopoDestinatario = 0;
  double FAbaixoDaMensagem = 0;
  std::optional<report::ReportLayout> FDesenho;
};

}  // namespace velnor
