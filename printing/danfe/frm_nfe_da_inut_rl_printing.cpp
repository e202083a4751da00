// The voiding report's class operations: printed, previewed or saved as PDF
// with the portrait layout.

#include "printing/danfe/frm_nfe_da_inut_rl.h"

#include "printing/danfe/frm_nfe_da_inut_rl_retrato.h"

namespace velnor {

void TfrmNFeDAInutRL::Imprimir(TKespNFeDANFeRL& ADANFe, TinutNFe& AInutNFe, TNFe* ANFe) {
  TfrlDANFeRL::Imprimir(TfrmNFeDAInutRLRetrato::Classe(), ADANFe, {{ANFe, nullptr, &AInutNFe}});
}

void TfrmNFeDAInutRL::SalvarPDF(TKespNFeDANFeRL& ADANFe, TinutNFe& AInutNFe, TNFe* ANFe,
                                const std::string& AFile) {
  TfrlDANFeRL::SalvarPDF(TfrmNFeDAInutRLRetrato::Classe(), {ANFe, nullptr, &AInutNFe}, ADANFe, AFile);
}

void TfrmNFeDAInutRL::SalvarPDF(TKespNFeDANFeRL& ADANFe, TinutNFe& AInutNFe, TNFe* ANFe, std::ostream& AStream) {
  TfrlDANFeRL::SalvarPDF(TfrmNFeDAInutRLRetrato::Classe(), {ANFe, nullptr, &AInutNFe}, ADANFe, AStream);
}

}  // namespace velnor
