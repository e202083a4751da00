#pragma once

// The HTTP back-end of the "Indy" choice: the libcurl client with the
// certificate the crypto back-end holds, the request's content type forced,
// a status of 200 for any answer with a body, and answers of type
// "text/plain" or "text/html" refused.

#include <memory>
#include <string>

#include "fiscal/http/client/http_client.h"
#include "fiscal/http/tls/tls_client_setup.h"
#include "transport/security/dfe_ssl_http_class.h"

namespace velnor {

class TDFeHttpIndy : public TDFeSSLHttpClass {
 public:
  explicit TDFeHttpIndy(TDFeSSL& ADFeSSL);

  std::string ClassName() const override { return "TDFeHttpIndy"; }
  std::unique_ptr<TDFeSSLHttpClass> NewOfSameClass(TDFeSSL& ADFeSSL) const override;

  void Execute() override;
  void Abortar() override;

 protected:
  void PrepareConnection() override;
  std::string DescribeLastError() override;

 private:
  [[noreturn]] void RaiseHttpError(const std::string& Msg);
  // Refuses an answer whose content type the SOAP exchange cannot take.
  void CheckContentType();

  HttpClient FIndyReqResp;
  // The content type forced on the request.
  std::string FMimeType;
  TlsClientSetup FTls;
  std::string FLastErrorMsg;
};

}  // namespace velnor
