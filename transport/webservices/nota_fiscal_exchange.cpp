// The INI exchange of a document, through exchange/ with this document's
// settings.

#include "exchange/nfe_ini.h"
#include "transport/settings/configuracoes_nfe.h"
#include "transport/webservices/nota_fiscal.h"

namespace velnor {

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
