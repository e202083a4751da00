#pragma once

// The HTTP back-end of the "OpenSSL" choice: the libcurl client authenticating
// with the certificate's PFX bytes and the facade's password.

#include <memory>
#include <string>

#include "fiscal/http/client/http_client.h"
#include "fiscal/http/tls/tls_client_setup.h"
#include "platform/tls/openssl_ptr.h"
#include "transport/security/dfe_ssl_http_class.h"
#include "transport/security/ssl_enums.h"

namespace velnor {

class TDFeHttpOpenSSL : public TDFeSSLHttpClass {
 public:
  static constexpr const char* kUserAgent = "Synapse OpenSSL Kesp/1.0";

  explicit TDFeHttpOpenSSL(TDFeSSL& ADFeSSL);

  std::string ClassName() const override { return "TDFeHttpOpenSSL"; }
  std::unique_ptr<TDFeSSLHttpClass> NewOfSameClass(TDFeSSL& ADFeSSL) const override;

  void Execute() override;
  void Abortar() override;
  HttpClient& HTTP() { return FHTTP; }

 protected:
  void PrepareConnection() override;
  std::string DescribeLastError() override;

 private:
  // The libcurl TLS version for the type; raises "%s, não suporta %s" without one.
  TlsVersion CheckSSLMethod(TSSLType SSLType);
  [[noreturn]] void RaiseHttpError(const std::string& Msg);

  HttpClient FHTTP;
  std::string FLastErrorMsg;
  TlsClientSetup FTls;
  // The client certificate, and the PFX bytes and the digest of the password
  // it was read from.
  LoadedCertificate FClientCertificate;
  std::string FClientPfx;
  std::string FClientPasswordDigest;
};

}  // namespace velnor
