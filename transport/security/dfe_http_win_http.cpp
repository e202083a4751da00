/*
 * Carries out the exchange through a WinHTTP or WinINet engine chosen at construction and held
 * behind one common interface. PrepareConnection hands the engine the facade's settings and the
 * request, and must come before Execute. Execute receives the response and copies the engine's
 * codes into the base class on success and failure alike.
 */
#include "transport/security/dfe_http_win_http.h"

#include "transport/security/dfe_ssl.h"

namespace velnor {

TDFeHttpWinHttp::TDFeHttpWinHttp(TDFeSSL& ADFeSSL, TSSLHttpLib lib) : TDFeSSLHttpClass(ADFeSSL), FLib(lib) {
  if (lib == httpWinINet)
    FWinHTTPReqResp = std::make_unique<TKespWinINetReqResp>();
  else
    FWinHTTPReqResp = std::make_unique<TKespWinHTTPReqResp>();
}

// FLib is passed on; without it the default argument would turn a WinINet back-end into a WinHTTP
// one.
std::unique_ptr<TDFeSSLHttpClass> TDFeHttpWinHttp::NewOfSameClass(TDFeSSL& ADFeSSL) const {
  return std::make_unique<TDFeHttpWinHttp>(ADFeSSL, FLib);
}

void TDFeHttpWinHttp::PrepareConnection() {
  TDFeSSLHttpClass::PrepareConnection();
  TKespWinReqResp& engine = *FWinHTTPReqResp;
  engine.Clear();
  engine.ProxyHost = FpDFeSSL.ProxyHost();
  engine.ProxyPort = FpDFeSSL.ProxyPort();
  engine.ProxyUser = FpDFeSSL.ProxyUser();
  engine.ProxyPass = FpDFeSSL.ProxyPass();
  engine.SetURL(FURL);
  engine.SetMethod(FMethod);
  engine.MimeType = FMimeType;
  engine.SOAPAction = FSoapAction;
  for (const std::string& line : FHeaderReq.Lines()) engine.HeaderReq().Add(line);
  // The context is asked for when a certificate is both wanted and already loaded; otherwise the
  // engine gets an empty one.
  engine.CertContext = FpDFeSSL.UseCertificateHTTP() && FpDFeSSL.CertificadoLido()
                           ? FpDFeSSL.CertContextWinApi()
                           : TCertContext{};
  engine.SSLType = FpDFeSSL.SSLType();
  engine.TimeOut = FpDFeSSL.TimeOut();
  if (!FDataReq.empty()) engine.Data = FDataReq;
}

void TDFeHttpWinHttp::Execute() {
  TDFeSSLHttpClass::Execute();
  TKespWinReqResp& engine = *FWinHTTPReqResp;
  // The codes are the engine's also when the exchange failed.
  struct CopyCodes {
    TDFeHttpWinHttp& self;
    // Runs on return and on a throw from the engine. A throw from the base Execute comes before
    // this object exists and copies nothing.
    ~CopyCodes() {
      self.FpHTTPResultCode = self.FWinHTTPReqResp->HttpResultCode();
      self.FpInternalErrorCode = self.FWinHTTPReqResp->InternalErrorCode();
      self.FpRequestSent = self.FWinHTTPReqResp->RequestSent();
      self.FpSentAgain = self.FWinHTTPReqResp->SentAgain();
    }
  } copyCodes{*this};
  engine.Execute(FDataResp);
  FHeaderResp = engine.HeaderResp();
}

void TDFeHttpWinHttp::Abortar() { FWinHTTPReqResp->Abortar(); }

// Looks up the code that Execute copied, and falls back to the engine's own detail when the code
// has no text.
std::string TDFeHttpWinHttp::DescribeLastError() {
  const std::string text = FWinHTTPReqResp->GetWinInetError(static_cast<std::uint32_t>(FpInternalErrorCode));
  return text.empty() ? FWinHTTPReqResp->LastErrorDetail() : text;
}

}  // namespace velnor
