// The INI exchange of a document is built with its own subsystem; until then it
// refuses.

#include "nfe/dfe/kesp_exceptions.h"
#include "transport/component/nota_fiscal.h"

namespace velnor {

bool NotaFiscal::LerArqIni(const std::string&) {
  throw EKespNFeException("LerArqIni não implementado para: NotaFiscal");
}

std::string NotaFiscal::GerarNFeIni() { throw EKespNFeException("GerarNFeIni não implementado para: NotaFiscal"); }

}  // namespace velnor
