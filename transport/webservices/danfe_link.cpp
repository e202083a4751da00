/*
 * Keeps a printer and its component pointing at each other, and undoes the link when the printer
 * is destroyed.
 */
#include "transport/webservices/danfe_link.h"

#include "transport/webservices/kesp_nfe.h"

namespace velnor {

DanfePrinter::~DanfePrinter() { SetKespNFe(nullptr); }

void DanfePrinter::SetKespNFe(TKespNFe* value) {
  if (value == FKespNFe) return;
  TKespNFe* old = FKespNFe;
  // Set before SetDANFE is called, so a call back with the same value returns at once.
  FKespNFe = value;
  if (old != nullptr && old->DANFE() == this) old->SetDANFE(nullptr);
  if (value != nullptr) value->SetDANFE(this);
}

}  // namespace velnor
