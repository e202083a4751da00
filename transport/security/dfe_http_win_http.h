#pragma once

// The HTTP back-end of the "WinHttp" and "WinINet" choices: the facade's
// settings handed to the request-response engine.

#include <memory>
#include <string>

#include "fiscal/http/kesp_win_req_resp.h"
#include "transport/security/dfe_ssl_http_class.h"
#include "transport/security/ssl_enums.h"

namespace velnor {

class TDFeHttpWinHttp : public TDFeSSLHttpClass {
 public:
  // A WinINet engine for httpWinINet, a WinHTTP one otherwise.
  explicit TDFeHttpWinHttp(TDFeSSL& ADFeSSL, TSSLHttpLib lib = httpWinHttp);

  std::string ClassName() const override { return "TDFeHttpWinHttp"; }
  std::unique_ptr<TDFeSSLHttpClass> NewOfSameClass(TDFeSSL& ADFeSSL) const override;

  void Execute() override;
  void Abortar() override;
  TKespWinReqResp& WinHTTPReqResp() { return *FWinHTTPReqResp; }

 protected:
  void PrepareConnection() override;
  std::string DescribeLastError() override;

 private:
  TSSLHttpLib FLib;
  std::unique_ptr<TKespWinReqResp> FWinHTTPReqResp;
};

}  // namespace velnor
