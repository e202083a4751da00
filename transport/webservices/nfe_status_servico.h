#pragma once

// The service status query (consStatServ): is the authorisation service of the
// configured state in operation, and how long does it take.

#include <cstdint>
#include <string>

#include "fiscal/codes/document_codes.h"
#include "platform/time/datetime.h"
#include "transport/webservices/answer_header.h"
#include "transport/webservices/nfe_web_service.h"

namespace velnor {

class TNFeStatusServico : public TNFeWebService, public AnswerHeader {
 public:
  explicit TNFeStatusServico(TKespNFe& AOwner);

  void Clear() override;

  TpcnTipoAmbiente tpAmb() const { return FHeader.tpAmb; }
  // 107: in operation.
  const std::string& xMotivo() const { return FHeader.xMotivo; }
  TDateTime dhRecbto() const { return FdhRecbto; }
  // Seconds.
  int TMed() const { return FTMed; }
  TDateTime dhRetorno() const { return FdhRetorno; }
  const std::string& xObs() const { return FxObs; }

 protected:
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  void SetIntegratorParameters() override;
  bool TratarResposta() override;
  std::string GetLogText() override;
  std::string GetErrorText(const std::exception& E) override;

 private:
  // The host of the SVRS virtual authoriser's status address; empty when the
  // address table has none.
  std::string HostSVRS();

  TDateTime FdhRecbto = 0;
  int FTMed = 0;
  TDateTime FdhRetorno = 0;
  std::string FxObs;
};

}  // namespace velnor
