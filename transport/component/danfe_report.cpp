/*
 * Keeps a report and its NF-e component linked to each other, and gives every print slot a default
 * that throws. SetKespNFe does the linking, relinking and, from the destructor, unlinking; the
 * print slots ignore their arguments and go straight to Recusar.
 */
#include "transport/component/danfe_report.h"

#include "nfe/dfe/kesp_exceptions.h"
#include "transport/component/kesp_nfe.h"

namespace velnor {

TKespDFeDANFeReport::~TKespDFeDANFeReport() { SetKespNFe(nullptr); }

void TKespDFeDANFeReport::SetKespNFe(TKespNFe* value) {
  if (value == FKespNFe) return;
  TKespNFe* old = FKespNFe;
  // Stored before either SetDANFE call, so a nested call back here with the same value stops at
  // the check above.
  FKespNFe = value;
  // An old component that already points to another report keeps that link.
  if (old != nullptr && old->DANFE() == this) old->SetDANFE(nullptr);
  if (value != nullptr) value->SetDANFE(this);
}

void TKespDFeDANFeReport::Recusar(const char* operacao) const {
  // ClassName is virtual, so a derived report can put its own name here; the base yields
  // "ImprimirDANFE não implementado em: TKespDFeDANFeReport".
  throw EKespNFeException(std::string(operacao) + " não implementado em: " + ClassName());
}

void TKespDFeDANFeReport::ImprimirDANFE(TNFe*) { Recusar("ImprimirDANFE"); }
void TKespDFeDANFeReport::ImprimirDANFECancelado(TNFe*) { Recusar("ImprimirDANFECancelado"); }
void TKespDFeDANFeReport::ImprimirDANFEResumido(TNFe*) { Recusar("ImprimirDANFEResumido"); }
void TKespDFeDANFeReport::ImprimirDANFEPDF(TNFe*) { Recusar("ImprimirDANFEPDF"); }
// Nothing reaches the stream, and the message matches that of the overload without one.
void TKespDFeDANFeReport::ImprimirDANFEPDF(std::ostream&, TNFe*) { Recusar("ImprimirDANFEPDF"); }
void TKespDFeDANFeReport::ImprimirDANFEResumidoPDF(TNFe*) { Recusar("ImprimirDANFEResumidoPDF"); }
void TKespDFeDANFeReport::ImprimirDANFEResumidoPDF(std::ostream&, TNFe*) {
  Recusar("ImprimirDANFEResumidoPDF");
}
void TKespDFeDANFeReport::ImprimirEVENTO(TNFe*) { Recusar("ImprimirEVENTO"); }
void TKespDFeDANFeReport::ImprimirEVENTOPDF(TNFe*) { Recusar("ImprimirEVENTOPDF"); }
void TKespDFeDANFeReport::ImprimirINUTILIZACAO(TNFe*) { Recusar("ImprimirINUTILIZACAO"); }
void TKespDFeDANFeReport::ImprimirINUTILIZACAOPDF(TNFe*) { Recusar("ImprimirINUTILIZACAOPDF"); }

}  // namespace velnor
