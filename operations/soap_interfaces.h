#pragma once

// The six SOAP interfaces the program declares for the NF-e web services. No
// operation calls them: the web-service exchanges build their own envelopes and
// actions. Each method takes the message header (nfeCabecMsg) and body
// (nfeDadosMsg) and answers with a text.

#include <array>
#include <string_view>

namespace velnor {

struct SoapInterface {
  std::string_view unit;
  std::string_view interfaceName;
  std::string_view method;
  std::string_view nameSpace;   // NF-e namespace + "/wsdl/" + the service
  std::string_view soapAction;  // nameSpace + "/" + method
  std::string_view encoding;
};

#define VELNOR_NFE_WSDL "http://www.portalfiscal.inf.br/nfe/wsdl/"
#define VELNOR_SOAP_INTERFACE(unit, service, method)                                  \
  SoapInterface {                                                                     \
    unit, service "Soap", method, VELNOR_NFE_WSDL service,                            \
        VELNOR_NFE_WSDL service "/" method, "utf-8"                                   \
  }

inline constexpr std::array<SoapInterface, 6> kSoapInterfaces{
    VELNOR_SOAP_INTERFACE("NFeRecepcao", "NfeRecepcao", "nfeRecepcaoLote"),
    VELNOR_SOAP_INTERFACE("NFeStatusServico", "NfeStatusServico", "nfeStatusServicoNF"),
    VELNOR_SOAP_INTERFACE("NFeRetRecepcao", "NfeRetRecepcao", "nfeRetRecepcao"),
    VELNOR_SOAP_INTERFACE("NFeInutilizacao", "NfeInutilizacao", "nfeInutilizacaoNF"),
    VELNOR_SOAP_INTERFACE("NFeConsulta", "NfeConsulta", "nfeConsultaNF"),
    VELNOR_SOAP_INTERFACE("NFeCancelamento", "NfeCancelamento", "nfeCancelamentoNF"),
};

#undef VELNOR_SOAP_INTERFACE
#undef VELNOR_NFE_WSDL

}  // namespace velnor
