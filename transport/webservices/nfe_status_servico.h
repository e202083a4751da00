#pragma once

// The service status query (consStatServ): is the authorisation service of the
// configured state in operation, and how long does it take.

#include <cstdint>
#include <string>

#include "fiscal/codes/document_codes.h"
#include "platform/datetime.h"
#include "transport/webservices/nfe_web_service.h"

namespace velnor {

class TNFeStatusServico : public TNFeWebService {
 public:
  explicit TNFeStatusServico(TKespNFe& AOwner);

  void Clear() override;

  const std::string& versao() const { return Fversao; }
  TpcnTipoAmbiente tpAmb() const { return FtpAmb; }
  const std::string& verAplic() const { return FverAplic; }
  // 107: in operation.
  int cStat() const { return FcStat; }
  const std::string& xMotivo() const { return FxMotivo; }
  int cUF() const { return FcUF; }
  TDateTime dhRecbto() const { return FdhRecbto; }
  // Seconds.
  int TMed() const { return FTMed; }
  TDateTime dhRetorno() const { return FdhRetorno; }
  const std::string& xObs() const { return FxObs; }

 protected:
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string GetLogText() override;
  std::string GetErrorText(const std::exception& E) override;

 private:
  // The host of the SVRS virtual authoriser's status address; empty when the
  // address table has none.
  std::string HostSVRS();

  std::string Fversao;
  TpcnTipoAmbiente FtpAmb = taProducao;
  std::string FverAplic;
  int FcStat = 0;
  std::string FxMotivo;
  int FcUF = 0;
  TDateTime FdhRecbto = 0;
  int FTMed = 0;
  TDateTime FdhRetorno = 0;
  std::string FxObs;
};

}  // namespace velnor
