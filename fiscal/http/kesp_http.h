#pragma once

// The HTTP component under the lookup clients: one request with its redirections,
// the answer decoded into text lines, and EKespHTTPError for every final status
// but 200.

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "fiscal/base/kesp_component.h"
#include "fiscal/base/kesp_exception.h"
#include "fiscal/http/client/http_client.h"

namespace velnor {

// A request that did not end in status 200; the message holds the status, the
// transport's error, the URL and the start of the answer.
class EKespHTTPError : public EKespException {
 public:
  using EKespException::EKespException;
};

// Called before a request with the URL, which the handler may change.
using TKespOnAntesAbrirHTTP = std::function<void(std::string& url)>;

class TKespHTTP : public TKespComponent {
 public:
  static constexpr int kMaxRedirections = 11;

  TKespHTTP();
  ~TKespHTTP() override;

  HttpClient& HTTPSend() { return fHTTPSend; }
  const HttpClient& HTTPSend() const { return fHTTPSend; }

  // Every answer decoded as UTF-8 when set.
  bool IsUTF8() const { return FIsUTF8; }
  void SetIsUTF8(bool value) { FIsUTF8 = value; }
  TKespOnAntesAbrirHTTP OnAntesAbrirHTTP;

  // The decoded answer of the last request, as lines.
  const std::vector<std::string>& RespHTTP() const { return fRespHTTP; }
  std::vector<std::string>& RespHTTP() { return fRespHTTP; }
  // Its lines, each followed by CR LF.
  std::string RespHTTPText() const;
  // The same answer as text, lines ended by CR LF, without the decoding of
  // ParseText: what a parser of the answer reads.
  const std::string& RespHTTPUndecodedText() const { return fRespHTTPUndecoded; }

  // Milliseconds; 0 or less leaves the client's own time-outs.
  int TimeOut() const { return FTimeOut; }
  void SetTimeOut(int value) { FTimeOut = value; }
  // The URL last requested, after the event and the redirections.
  const std::string& URL() const { return fURL; }
  // XML and HTML character entities of the answer decoded when set.
  bool ParseText() const { return FParseText; }
  void SetParseText(bool value) { FParseText = value; }

  const std::string& ProxyHost() const { return fHTTPSend.ProxyHost; }
  void SetProxyHost(std::string value) { fHTTPSend.ProxyHost = std::move(value); }
  const std::string& ProxyPort() const { return fHTTPSend.ProxyPort; }
  void SetProxyPort(std::string value) { fHTTPSend.ProxyPort = std::move(value); }
  const std::string& ProxyUser() const { return fHTTPSend.ProxyUser; }
  void SetProxyUser(std::string value) { fHTTPSend.ProxyUser = std::move(value); }
  const std::string& ProxyPass() const { return fHTTPSend.ProxyPass; }
  void SetProxyPass(std::string value) { fHTTPSend.ProxyPass = std::move(value); }

  // From a cleared client.
  virtual void HTTPGet(std::string_view url);
  // With the body and header lines already put into the client.
  virtual void HTTPPost(std::string_view url);
  // From a cleared client, with `postData` (bytes) as the body.
  virtual void HTTPPost(std::string_view url, std::string_view postData);
  void HTTPPut(std::string_view url);
  // Returns only when the final status is 200; raises EKespHTTPError otherwise,
  // and for a redirection that leaves https.
  virtual void HTTPMethod(std::string_view method, std::string_view url);

  // The trimmed rest of the first answer header line that begins with `value`
  // ("Location:", letter case ignored) and has a non-empty rest; empty when none.
  std::string GetHeaderValue(std::string_view value) const;

  // A value for a URL query: trimmed, in Windows-1252, and every byte outside
  // the safe ASCII set written as %XX.
  static std::string AjustaParam(std::string_view param);

  // The proxy of the environment (http_proxy, else HTTP_PROXY:
  // "[http://][user[:password]@]host[:port][/]"); all empty when none is set.
  void LerConfiguracoesProxy();

 private:
  bool IsAnswerUtf8(std::string_view answerText) const;
  [[noreturn]] void RaiseHTTPError(std::string_view requestedUrl) const;

  HttpClient fHTTPSend;
  bool FIsUTF8 = false;
  std::vector<std::string> fRespHTTP;
  std::string fRespHTTPUndecoded;
  int FTimeOut = 90000;
  std::string fURL;
  bool FParseText = false;
};

}  // namespace velnor
