/*
 * Runs one HTTP exchange for the facade through the libcurl client, with OpenSSL presenting the
 * client certificate. PrepareConnection copies the facade's settings into FHTTP and FTls and has
 * to run before Execute, which sends, copies the codes and then either raises or takes over the
 * response. The parsed certificate is kept between exchanges and read again when its PFX bytes or
 * password change. RaiseHttpError keeps its text so that DescribeLastError has something to fall
 * back on.
 */
#include "transport/security/dfe_http_open_ssl.h"

#include "fiscal/http/kesp_win_req_resp.h"
#include "fiscal/http/win_inet_errors.h"
#include "nfe/dfe/kesp_exceptions.h"
#include "platform/text/single_line.h"
#include "transport/security/dfe_ssl.h"
#include "transport/security/dfe_ssl_crypt_class.h"
#include "transport/security/evp_digest.h"
#include "transport/security/pkcs12_reader.h"

namespace velnor {

TDFeHttpOpenSSL::TDFeHttpOpenSSL(TDFeSSL& ADFeSSL) : TDFeSSLHttpClass(ADFeSSL) {}

// The new object has its own client and TLS state, so a send thread can use it beside this one.
std::unique_ptr<TDFeSSLHttpClass> TDFeHttpOpenSSL::NewOfSameClass(TDFeSSL& ADFeSSL) const {
  return std::make_unique<TDFeHttpOpenSSL>(ADFeSSL);
}

void TDFeHttpOpenSSL::RaiseHttpError(const std::string& Msg) {
  FLastErrorMsg = Msg;
  throw EKespDFeException(Msg);
}

// Raises when the type has no TLS version, so a caller that gets a value back can use it directly.
TlsVersion TDFeHttpOpenSSL::CheckSSLMethod(TSSLType SSLType) {
  TlsVersion version = TlsVersion::Default;
  if (!TlsVersionOf(SSLType, version)) RaiseHttpError(UnsupportedSSLTypeMessage(SSLType));
  return version;
}

void TDFeHttpOpenSSL::PrepareConnection() {
  TDFeSSLHttpClass::PrepareConnection();
  // The client is emptied before it is filled; after this point a leftover header or proxy would
  // go out with the new request.
  FHTTP.Clear();
  FLastErrorMsg.clear();

  FHTTP.ProxyHost = FpDFeSSL.ProxyHost();
  FHTTP.ProxyPort = FpDFeSSL.ProxyPort();
  FHTTP.ProxyUser = FpDFeSSL.ProxyUser();
  FHTTP.ProxyPass = FpDFeSSL.ProxyPass();
  FHTTP.MimeType = FMimeType;
  FHTTP.UserAgent = kUserAgent;

  // The Host line carries no port.
  std::string host = HostOfUrl(FURL);
  FHTTP.Headers().Add("Host: " + host);
  if (!FSoapAction.empty()) FHTTP.Headers().Add("SOAPAction: \"" + FSoapAction + "\"");
  for (const std::string& line : FHeaderReq.Lines()) FHTTP.Headers().Add(line);

  if (FpDFeSSL.UseCertificateHTTP()) {
    std::string pfx = FpDFeSSL.SSLCryptClass().CertPFXData();
    const std::string password = FpDFeSSL.Senha();
    // The bytes themselves are compared (hashing them took longer), the password by its digest.
    std::string passwordDigest = DigestBytes(FetchDigest("SHA256"), password);
    // A parsed certificate is reused when it exists and both its PFX bytes and password digest
    // still match; one difference is enough to read it again.
    if (!FClientCertificate.certificate || pfx != FClientPfx || passwordDigest != FClientPasswordDigest) {
      // The old certificate and its match values go before the read, so a failed read cannot leave
      // an earlier key in use.
      FClientCertificate.Reset();
      FClientPfx.clear();
      FClientPasswordDigest.clear();
      if (ReadPkcs12(pfx, password, FClientCertificate) != Pkcs12Result::kOk) {
        FClientCertificate.Reset();
        // The code is set before the raise because the exception carries text alone.
        FpInternalErrorCode = kErrorClientKeyUnusable;
        RaiseHttpError(WinInetErrorText(kErrorClientKeyUnusable));
      }
      // Recorded after a successful read, so that a failed one is tried again next time.
      FClientPfx = std::move(pfx);
      FClientPasswordDigest = std::move(passwordDigest);
    }
  }
  const bool useCertificate = FpDFeSSL.UseCertificateHTTP();
  FHTTP.Tls = CheckSSLMethod(FpDFeSSL.SSLType());
  // A named version is pinned; Default leaves the choice to the client.
  FHTTP.TlsExact = FHTTP.Tls != TlsVersion::Default;

  FHTTP.Timeout = FpDFeSSL.TimeOut();
  FHTTP.ConnectTimeout = FpDFeSSL.TimeOut();

  FTls.host = std::move(host);
  // These pointers are borrowed from FClientCertificate and stay valid until its next Reset. They
  // are null when no certificate is wanted, even if one is still kept from an earlier exchange.
  FTls.certificate = useCertificate ? FClientCertificate.certificate.get() : nullptr;
  FTls.privateKey = useCertificate ? FClientCertificate.privateKey.get() : nullptr;
  FTls.chain = useCertificate ? FClientCertificate.chain.get() : nullptr;
  // The callback holds this object's address, so the object must stay in place while the client
  // may call it.
  FHTTP.SslContextSetup = [this](void* context) { return FTls.Apply(static_cast<SSL_CTX*>(context)); };
  // Asked for last, once FTls has the host and certificate of this exchange.
  FHTTP.KeepAliveKey = FTls.Identity();
}

void TDFeHttpOpenSSL::Execute() {
  TDFeSSLHttpClass::Execute();
  bool ok = false;
  {
    // The inner scope ends this object as soon as the call returns, before the results are read.
    const TlsClientSetup::Exchange exchange(FTls);
    ok = FHTTP.HTTPMethod(FMethod, FURL, FDataReq);
  }
  // The codes are copied before ok is tested, since the error text below and DescribeLastError are
  // built from them.
  FpHTTPResultCode = FHTTP.ResultCode();
  FpInternalErrorCode = WinInetCodeOf({FHTTP.SockLastError(), FHTTP.SslVerifyResult(), FTls.AlertReceived()});
  FpRequestSent = FHTTP.RequestSent();
  FpSentAgain = FHTTP.SentAgain();
  if (!ok)
    RaiseHttpError("Erro Interno: " + std::to_string(FpInternalErrorCode) + "\r\nErro HTTP: " +
                   std::to_string(FpHTTPResultCode) + "\r\nURL: " + FURL + "\r\n" +
                   text::SingleLine(DescribeLastError()));
  // The client's copies are not read again: the next exchange starts it afresh.
  FDataResp = std::move(FHTTP.Document());
  FHeaderResp = std::move(FHTTP.Headers());
}

std::string TDFeHttpOpenSSL::DescribeLastError() {
  const std::string text = WinInetErrorText(static_cast<std::uint32_t>(FpInternalErrorCode),
                                            FHTTP.SockLastErrorDesc());
  return text.empty() ? FLastErrorMsg : text;
}

void TDFeHttpOpenSSL::Abortar() { FHTTP.Abort(); }

}  // namespace velnor
