/*
 * Declares the A4 print component and the report form it creates for each print. The component
 * holds the settings and the chosen note; the form points back to it and reads both while its
 * bands print.
 */
#pragma once

// The DANFCe on an A4 page: receipt stub, issuer, item table, totals,
// payments, approximate taxes, messages, consumer and QR code.

#include <ostream>
#include <string>

#include "platform/numbers/currency.h"
#include "platform/report/report.h"
#include "platform/report/report_output.h"
#include "printing/danfce/danfce_common.h"
#include "printing/reports/kesp_nfe_danfe_class.h"

namespace velnor {

class TKespNFeDANFCeFortesA4 : public TKespNFeDANFCEClass {
 public:
  void ImprimirDANFE(TNFe* NFe = nullptr) override;
  void ImprimirDANFEResumido(TNFe* NFe = nullptr) override;
  void ImprimirDANFEPDF(TNFe* NFe = nullptr) override;
  void ImprimirDANFEPDF(std::ostream& AStream, TNFe* NFe = nullptr) override;
  void ImprimirDANFEResumidoPDF(TNFe* NFe = nullptr) override;
  void ImprimirDANFEResumidoPDF(std::ostream& AStream, TNFe* NFe = nullptr) override;

  // Set by SelectDocument before each print and not owned here.
  TNFe* FpNFe = nullptr;

 protected:
  std::string ClassName() const override { return "TKespNFeDANFCeFortesA4"; }

 private:
  void SelectDocument(TNFe* ANFe);
  void PrintPage(bool AResumido, TKespNFeDANFCeFiltro AFiltro, std::ostream* AStream = nullptr);
};

class TfrmKespDANFCeFortesFrA4 {
 public:
  explicit TfrmKespDANFCeFortesFrA4(TKespNFeDANFCeFortesA4& AOwner);
  // The form's handlers capture its address, so a copy would still act on the original.
  TfrmKespDANFCeFortesFrA4(const TfrmKespDANFCeFortesFrA4&) = delete;
  TfrmKespDANFCeFortesFrA4& operator=(const TfrmKespDANFCeFortesFrA4&) = delete;

  report::Report rlReportA4;
  report::PdfFilter RLPDFFilter1;
  // Not owned; the component must outlive the form.
  TKespNFeDANFCeFortesA4* FKespNFeDANFCeFortesA4;
  int FNumItem = 0;
  int FNumPag = 0;
  TKespNFeDANFCeFiltro FFiltro = fiNenhum;
  bool FResumido = false;
  // Receipt sentence with its %s mark, kept as a template for the issuer's name.
  std::string FRecebemoDe;

 private:
  const TNFe& Nota() const;
  // The handlers of the page's bands.
  void Handlers();
};

}  // namespace velnor
