// The business-rule check and the INI exchange of a document are built with
// their own subsystem; until then they refuse.

#include "nfe/dfe/kesp_exceptions.h"
#include "transport/component/nota_fiscal.h"

namespace velnor {

bool NotaFiscal::ValidarRegrasdeNegocios() {
  throw EKespNFeException("ValidarRegrasdeNegocios não implementado para: NotaFiscal");
}

bool NotaFiscal::LerArqIni(const std::string&) {
  throw EKespNFeException("LerArqIni não implementado para: NotaFiscal");
}

std::string NotaFiscal::GerarNFeIni() { throw EKespNFeException("GerarNFeIni não implementado para: NotaFiscal"); }

}  // namespace velnor
