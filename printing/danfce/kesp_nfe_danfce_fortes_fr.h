#pragma once

// The report form of the roll DANFCe: the sale receipt rlVenda and the
// cancellation receipt rlCancelamento, and what both print of the issuer,
// the QR code, the key and the consultation address.

#include <string>

#include "platform/report/report.h"
#include "platform/report/report_output.h"
#include "printing/danfce/danfce_common.h"

namespace velnor {

class TNFe;
class TKespNFeDANFCeFortes;

class TKespNFeDANFCeFortesFr {
 public:
  explicit TKespNFeDANFCeFortesFr(TKespNFeDANFCeFortes& AOwner);
  TKespNFeDANFCeFortesFr(const TKespNFeDANFCeFortesFr&) = delete;
  TKespNFeDANFCeFortesFr& operator=(const TKespNFeDANFCeFortesFr&) = delete;

  report::Report rlVenda;
  report::Report rlCancelamento;
  report::PdfFilter RLPDFFilter1;

  TKespNFeDANFCeFortes* fKespNFeDANFCeFortes;
  int fNumItem = 0;
  int fNumPagto = 0;
  bool fResumido = false;
  TKespNFeDANFCeFiltro fFiltro = fiNenhum;

  // The line with "[DesProd]" replaced by the description, cut or padded so
  // that the line first reaches `ALimite` pixels in `AFonte`; at least 10
  // characters of it. Empty for a limit of 0 or less.
  static std::string FitItemDescription(const std::string& ALinha, const std::string& ADescricao,
                                        double ALimite, const report::FontSpec& AFonte);

  // Run before the report prints: widths, fixed texts and the QR code.
  void PrepararVenda();
  void PrepararCancelamento();

  // The controls of an item's lines, in the component's item font.
  static constexpr const char* kLinhasDoItem[] = {"mLinhaItem",   "mLinhaTotalItem", "lTotalItem",     "lTitDesconto",
                                                  "lDesconto",    "lTitDescValLiq",  "lDescValLiq",    "lTitOutro",
                                                  "lOutro",       "lTitOutroValLiq", "lOutroValLiq"};

 private:
  const TNFe& Nota() const;
  // The handlers of the receipts' bands.
  void HandlersVenda();
  void HandlersCancelamento();
  void ConsumidorVenda(bool lateral);
  void LinhaDoItem();
  void AdicoesDoItem();
  void TotaisEPagamentos();
  void ChaveConsumidorEMensagem();
  void Rodape();
  void CreditoSistema(report::Report& report, const std::string& label, const std::string& design);
};

}  // namespace velnor
