#pragma once

// The DANFCe on a thermal roll: the sale receipt and the cancellation receipt,
// on the printer, in the preview or as PDF, one page as long as the receipt
// when the form is continuous.

#include <ostream>
#include <string>

#include "platform/report/report_model.h"
#include "printing/danfce/danfce_common.h"
#include "printing/reports/kesp_nfe_danfe_class.h"

namespace velnor {

class TKespNFeDANFCeFortes : public TKespNFeDANFCEClass {
 public:
  TKespNFeDANFCeFortes();

  // Font of the item lines ("Lucida Console" 7 points).
  report::FontSpec FonteLinhaItem;
  int TamanhoLogoHeight = 50;
  int TamanhoLogoWidth = 77;

  // The document of the last print.
  TNFe* FpNFe = nullptr;

  void ImprimirDANFE(TNFe* NFe = nullptr) override;
  // The cancellation receipt, as the event entry points print it.
  void ImprimirDANFECancelado(TNFe* NFe = nullptr) override;
  void ImprimirDANFEResumido(TNFe* NFe = nullptr) override;
  void ImprimirDANFEPDF(TNFe* NFe = nullptr) override;
  void ImprimirDANFEPDF(std::ostream& AStream, TNFe* NFe = nullptr) override;
  void ImprimirDANFEResumidoPDF(TNFe* NFe = nullptr) override;
  void ImprimirDANFEResumidoPDF(std::ostream& AStream, TNFe* NFe = nullptr) override;
  void ImprimirEVENTO(TNFe* NFe = nullptr) override;
  void ImprimirEVENTOPDF(TNFe* NFe = nullptr) override;
  void ImprimirEVENTOPDF(std::ostream& AStream, TNFe* NFe = nullptr) override;

 protected:
  std::string ClassName() const override { return "TKespNFeDANFCeFortes"; }

 private:
  void SelectDocument(TNFe* ANFe);
  void PrintSaleReceipt(bool AResumido, TKespNFeDANFCeFiltro AFiltro, std::ostream* AStream = nullptr);
  void PrintCancellationReceipt(bool AResumido, TKespNFeDANFCeFiltro AFiltro,
                                std::ostream* AStream = nullptr);
  void PrintReceipt(bool ACancelamento, bool AResumido, std::ostream* AStream, TKespNFeDANFCeFiltro AFiltro);
};

}  // namespace velnor
