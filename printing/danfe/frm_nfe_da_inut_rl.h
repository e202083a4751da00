#pragma once

// The voiding report: the range of NF-e numbers the tax authority registered
// as voided, with its protocol and justification, printed, previewed or
// written as PDF with the layout class of its class operations.

#include <ostream>
#include <string>

#include "printing/danfe/frl_danfe_rl.h"

namespace velnor {

class TfrmNFeDAInutRL : public TfrlDANFeRL {
 public:
  TfrmNFeDAInutRL();

  // The document, when given, supplies the issuer.
  static void Imprimir(TKespNFeDANFeRL& ADANFe, TinutNFe& AInutNFe, TNFe* ANFe = nullptr);
  static void SalvarPDF(TKespNFeDANFeRL& ADANFe, TinutNFe& AInutNFe, TNFe* ANFe, const std::string& AFile);
  static void SalvarPDF(TKespNFeDANFeRL& ADANFe, TinutNFe& AInutNFe, TNFe* ANFe, std::ostream& AStream);

  // The PDF document information of a voiding printed with a document.
  static report::PdfInfo InformacoesPDFInutilizacao(const TNFe& ANFe, report::PdfInfo info);

  report::Report& RLNFeInut = RLNFe;

 protected:
  // Document information, and every frame drawn with a pen of 1.
  void AntesDeSalvarPDF(report::PdfInfo& info) override;
};

}  // namespace velnor
