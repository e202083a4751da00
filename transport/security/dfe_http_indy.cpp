/*
 * Carries a SOAP request over the libcurl client and turns the outcome into the fields of the HTTP
 * base class. PrepareConnection resets the client and gives it the proxy, headers, body and TLS
 * identity; Execute sends the request, records the results and then raises an error if the
 * exchange failed or the content type is refused.
 */
#include "transport/security/dfe_http_indy.h"

#include "fiscal/http/win_inet_errors.h"
#include "nfe/dfe/kesp_exceptions.h"
#include "platform/text/string_basics.h"
#include "transport/security/dfe_ssl.h"

namespace velnor {

TDFeHttpIndy::TDFeHttpIndy(TDFeSSL& ADFeSSL) : TDFeSSLHttpClass(ADFeSSL) {}

std::unique_ptr<TDFeSSLHttpClass> TDFeHttpIndy::NewOfSameClass(TDFeSSL& ADFeSSL) const {
  return std::make_unique<TDFeHttpIndy>(ADFeSSL);
}

void TDFeHttpIndy::RaiseHttpError(const std::string& Msg) {
  // The message is kept as well as thrown, so DescribeLastError can still give it afterwards.
  FLastErrorMsg = Msg;
  throw EKespDFeException(Msg);
}

void TDFeHttpIndy::PrepareConnection() {
  TDFeSSLHttpClass::PrepareConnection();
  FLastErrorMsg.clear();
  HttpClient& http = FIndyReqResp;
  http.Clear();
  // The client object is reused between requests, so proxy settings from an earlier one are
  // cleared before the current ones are applied.
  http.ProxyHost.clear();
  http.ProxyPort.clear();
  http.ProxyUser.clear();
  http.ProxyPass.clear();
  if (!FpDFeSSL.ProxyHost().empty()) {
    http.ProxyHost = FpDFeSSL.ProxyHost();
    http.ProxyPort = FpDFeSSL.ProxyPort();
    // A password is passed on only along with a user name; blank text counts as not set.
    if (!text::Trim(FpDFeSSL.ProxyUser()).empty()) {
      http.ProxyUser = FpDFeSSL.ProxyUser();
      if (!text::Trim(FpDFeSSL.ProxyPass()).empty()) http.ProxyPass = FpDFeSSL.ProxyPass();
    }
  }
  FMimeType = TDFeSSLHttpClass::FMimeType;
  http.MimeType = FMimeType;
  if (!FSoapAction.empty()) http.Headers().Add("SOAPAction: \"" + FSoapAction + "\"");
  http.Timeout = FpDFeSSL.TimeOut();
  http.ConnectTimeout = FpDFeSSL.TimeOut();
  http.Document() = FDataReq;

  // The server is always verified: nothing is relaxed here.
  const TCertContext certificate = FpDFeSSL.UseCertificateHTTP() && FpDFeSSL.CertificadoLido()
                                       ? FpDFeSSL.CertContextWinApi()
                                       : TCertContext{};
  FTls.host = HostOfUrl(FURL);
  FTls.certificate = certificate.Certificate;
  FTls.privateKey = certificate.PrivateKey;
  FTls.chain = certificate.Chain;
  // The callback reads FTls through this object when it is called, so the host and certificate set
  // above are those it applies.
  http.SslContextSetup = [this](void* context) { return FTls.Apply(static_cast<SSL_CTX*>(context)); };
  // Taken after the TLS fields are filled, so that the key reflects this request's host and
  // certificate.
  http.KeepAliveKey = FTls.Identity();
}

void TDFeHttpIndy::CheckContentType() {
  std::string type;
  // "Content-Type:" has 13 characters, so a line must be longer to carry a value. If several lines
  // match, the last one counts.
  for (const std::string& line : FIndyReqResp.Headers().Lines())
    if (line.size() > 13 && text::SameTextAscii(std::string_view(line).substr(0, 13), "Content-Type:"))
      type = text::Trim(std::string_view(line).substr(13));
  // Parameters are cut off: "text/html; charset=utf-8" is compared as "text/html". An answer
  // without this header gives empty text and is accepted.
  const std::string mediaType = text::Trim(std::string_view(type).substr(0, type.find(';')));
  if (text::SameTextAscii(mediaType, "text/plain") || text::SameTextAscii(mediaType, "text/html")) {
    // The body and status are cleared before the throw, so a caller that catches the error does
    // not find a refused page with status 200.
    FDataResp.clear();
    FpHTTPResultCode = 0;
    RaiseHttpError("Conteúdo recebido com tipo \"" + type + "\" inválido: a mensagem SOAP espera \"text/xml\"");
  }
}

void TDFeHttpIndy::Execute() {
  TDFeSSLHttpClass::Execute();
  bool ok = false;
  {
    // Lives for just this call; the alert is read from FTls after the block has ended.
    const TlsClientSetup::Exchange exchange(FTls);
    ok = FIndyReqResp.HTTPMethod(FMethod.empty() ? "POST" : FMethod, FURL);
  }
  FpInternalErrorCode = WinInetCodeOf(
      {FIndyReqResp.SockLastError(), FIndyReqResp.SslVerifyResult(), FTls.AlertReceived()});
  FpRequestSent = FIndyReqResp.RequestSent();
  FpSentAgain = FIndyReqResp.SentAgain();
  FDataResp = ok ? FIndyReqResp.Document() : std::string();
  // The exchange gives no status of its own: any answer with a body is a 200.
  FpHTTPResultCode = FDataResp.empty() ? 0 : 200;
  FHeaderResp = FIndyReqResp.Headers();
  // The results are stored before this throw, so the error code and the sent flags can still be
  // read after a failed exchange.
  if (!ok) RaiseHttpError(FIndyReqResp.SockLastErrorDesc());
  CheckContentType();
}

std::string TDFeHttpIndy::DescribeLastError() {
  const std::string text = WinInetErrorText(static_cast<std::uint32_t>(FpInternalErrorCode),
                                            FIndyReqResp.SockLastErrorDesc());
  // When the error code gives no text, as may happen after a refused content type, the message
  // raised last is used.
  return text.empty() ? FLastErrorMsg : text;
}

void TDFeHttpIndy::Abortar() { FIndyReqResp.Abort(); }

}  // namespace velnor
