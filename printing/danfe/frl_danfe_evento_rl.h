#pragma once

// The event report: one registered event of an NF-e (correction letter,
// cancellation, manifestation, EPEC ...) on an A4 page, printed, previewed or
// written as PDF with the layout class of its class operations.

#include <ostream>
#include <string>

#include "printing/danfe/frl_danfe_rl.h"

namespace velnor {

class TfrlDANFeEventoRL : public TfrlDANFeRL {
 public:
  TfrlDANFeEventoRL();

  // The document, when given, supplies the parties.
  static void Imprimir(TKespNFeDANFeRL& ADANFe, TInfEventoCollectionItem& AEvento, TNFe* ANFe = nullptr);
  static void SalvarPDF(TKespNFeDANFeRL& ADANFe, TInfEventoCollectionItem& AEvento, TNFe* ANFe,
                        const std::string& AFile);
  static void SalvarPDF(TKespNFeDANFeRL& ADANFe, TInfEventoCollectionItem& AEvento, TNFe* ANFe,
                        std::ostream& AStream);

  // The PDF document information of an event printed with its document.
  static report::PdfInfo InformacoesPDFEvento(const TNFe& ANFe, report::PdfInfo info);

  report::Report& RLEvento = RLNFe;
  TInfEventoCollectionItem*& fpEventoNFe = fpEvento;

 protected:
  void AntesDeSalvarPDF(report::PdfInfo& info) override;
};

}  // namespace velnor
