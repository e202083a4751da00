// The INI exchange of a document, through exchange/ with this document's
// settings; the business-rule check is built with its own subsystem and refuses
// until then.

#include "exchange/nfe_ini.h"
#include "nfe/dfe/kesp_exceptions.h"
#include "transport/component/configuracoes_nfe.h"
#include "transport/component/nota_fiscal.h"

namespace velnor {

bool NotaFiscal::ValidarRegrasdeNegocios() {
  throw EKespNFeException("ValidarRegrasdeNegocios não implementado para: NotaFiscal");
}

bool NotaFiscal::LerArqIni(const std::string& AIniString) {
  const TGeralConfNFe& geral = FConfiguracoes.Geral();
  exchange::ReadNFeIni(NFe(), AIniString, TpcnVersaoDFToStr(geral.VersaoDF()),
                       geral.FormaEmissaoCodigo(), FConfiguracoes.WebServices().Ambiente());
  GerarXML();
  return true;
}

std::string NotaFiscal::GerarNFeIni() {
  return exchange::WriteNFeIni(NFe(), FConfiguracoes.Geral().ModeloDF());
}

}  // namespace velnor
