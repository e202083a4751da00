#pragma once

// Sends a message given by the caller, unsigned and unchecked, to the address
// and SOAP action the caller gives, and keeps the answer's SOAP body unread.
// No files are saved.

#include <string>

#include "transport/webservices/nfe_web_service.h"

namespace velnor {

class TNFeEnvioWebService : public TNFeWebService {
 public:
  explicit TNFeEnvioWebService(TKespNFe& AOwner);

  void Clear() override;

  const std::string& XMLEnvio() const { return FXMLEnvio; }
  void SetXMLEnvio(const std::string& value) { FXMLEnvio = value; }
  const std::string& URLEnvio() const { return FPURLEnvio; }
  void SetURLEnvio(const std::string& value) { FPURLEnvio = value; }
  const std::string& SoapActionEnvio() const { return FSoapActionEnvio; }
  // Also the action of the call.
  void SetSoapActionEnvio(const std::string& value);
  // The versao attribute of the message sent.
  const std::string& Versao() const { return FVersao; }

 protected:
  void DefinirServicoEAction() override;
  void DefinirURL() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string GetErrorText(const std::exception& E) override;
  std::string GerarVersaoDadosSoap() override;

 private:
  std::string FXMLEnvio;
  std::string FPURLEnvio;
  std::string FVersao;
  std::string FSoapActionEnvio;
};

}  // namespace velnor
