// Until the address table's lookup is in place, every lookup refuses.

#include "nfe/dfe/kesp_exceptions.h"
#include "transport/component/kesp_dfe.h"

namespace velnor {

// Throws before touching its arguments, so Versao, URL, Servico and SoapAction keep the caller's
// values.
void TKespDFe::LerServicoDeParams(const std::string&, const std::string&, TpcnTipoAmbiente,
                                  const std::string&, double&, std::string&, std::string&,
                                  std::string&) {
  throw EKespDFeException("LerServicoDeParams não implementado para: TKespDFe");
}

// Derived components can override this; one that does not still reports TKespDFe, because the name
// is fixed in the text.
double TKespDFe::LerVersaoDeParams(const std::string&, const std::string&, TpcnTipoAmbiente,
                                   const std::string&, double) {
  throw EKespDFeException("LerVersaoDeParams não implementado para: TKespDFe");
}

// No empty address is returned as a sign of absence; callers must expect EKespDFeException.
std::string TKespDFe::LerURLDeParams(const std::string&, const std::string&, TpcnTipoAmbiente,
                                     const std::string&, double) {
  throw EKespDFeException("LerURLDeParams não implementado para: TKespDFe");
}

}  // namespace velnor
