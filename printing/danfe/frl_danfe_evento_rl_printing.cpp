// The event report's class operations: printed, previewed or saved as PDF
// with the portrait layout.

#include "printing/danfe/frl_danfe_evento_rl.h"

#include "printing/danfe/frl_danfe_evento_rl_retrato.h"

namespace velnor {

// The base operation takes a list of document and event pairs, so the single event goes in as a
// list of one; ANFe may be null.
void TfrlDANFeEventoRL::Imprimir(TKespNFeDANFeRL& ADANFe, TInfEventoCollectionItem& AEvento, TNFe* ANFe) {
  TfrlDANFeRL::Imprimir(TfrlDANFeEventoRLRetrato::Classe(), ADANFe, {{ANFe, &AEvento}});
}

// Hands the base one pair instead of a list, with the portrait form's factory.
void TfrlDANFeEventoRL::SalvarPDF(TKespNFeDANFeRL& ADANFe, TInfEventoCollectionItem& AEvento, TNFe* ANFe,
                                  const std::string& AFile) {
  TfrlDANFeRL::SalvarPDF(TfrlDANFeEventoRLRetrato::Classe(), {ANFe, &AEvento}, ADANFe, AFile);
}

// Same path as the file overload, but the output goes to the caller's stream.
void TfrlDANFeEventoRL::SalvarPDF(TKespNFeDANFeRL& ADANFe, TInfEventoCollectionItem& AEvento, TNFe* ANFe,
                                  std::ostream& AStream) {
  TfrlDANFeRL::SalvarPDF(TfrlDANFeEventoRLRetrato::Classe(), {ANFe, &AEvento}, ADANFe, AStream);
}

}  // namespace velnor
