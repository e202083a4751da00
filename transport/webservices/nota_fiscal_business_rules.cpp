// The business-rule check of one document, with the component's settings.

#include "exchange/business_rules.h"
#include "nfe/dfe/uf_now.h"
#include "transport/settings/configuracoes_nfe.h"
#include "transport/webservices/nota_fiscal.h"

namespace velnor {

bool NotaFiscal::ValidarRegrasdeNegocios() {
  const TWebServicesConf& webServices = FConfiguracoes.WebServices();
  BusinessRuleSettings settings;
  settings.stateCode = webServices.UFCodigo();
  settings.environment = webServices.Ambiente();
  settings.emissionType = FConfiguracoes.Geral().FormaEmissao();
  settings.now = GetNowInConfiguredTimeZone(webServices.TimeZoneConf(), webServices.UF());
  // The lambda ignores the document it is handed and asks this note instead, which works because
  // the call below passes this note's own document.
  settings.accessKeyFieldsMatch = [this](const TNFe&) { return ValidateAccessKeyFields(); };
  // The error text stays in the note after the call, where the collection's check collects it; an
  // empty text is what counts as passed.
  FErroRegrasdeNegocios = CheckBusinessRules(*FNFe, settings);
  return FErroRegrasdeNegocios.empty();
}

}  // namespace velnor
