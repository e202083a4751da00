#include "transport/security/dfe_ssl_http_class.h"

#include <new>
#include <stdexcept>

#include "fiscal/base/kesp_exception.h"
#include "nfe/dfe/answer_lost.h"
#include "nfe/dfe/kesp_exceptions.h"
#include "platform/text/single_line.h"

namespace velnor {

TDFeSSLHttpClass::TDFeSSLHttpClass(TDFeSSL& ADFeSSL) : FpDFeSSL(ADFeSSL) { Clear(); }

std::unique_ptr<TDFeSSLHttpClass> TDFeSSLHttpClass::NewOfSameClass(TDFeSSL& ADFeSSL) const {
  return std::make_unique<TDFeSSLHttpClass>(ADFeSSL);
}

void TDFeSSLHttpClass::Clear() {
  FDataReq.clear();
  FDataResp.clear();
  FHeaderReq.Clear();
  FHeaderResp.Clear();
  FpHTTPResultCode = 0;
  FpInternalErrorCode = 0;
  FpRequestSent = false;
  FpSentAgain = false;
  FURL.clear();
  FMethod.clear();
  FSoapAction.clear();
  FMimeType.clear();
}

void TDFeSSLHttpClass::PrepareConnection() {
  FDataResp.clear();
  FpHTTPResultCode = 0;
  FpInternalErrorCode = 0;
  FpRequestSent = false;
  FpSentAgain = false;
}

void TDFeSSLHttpClass::Execute() { PrepareConnection(); }

void TDFeSSLHttpClass::HTTPMethod(const std::string& AMethod, const std::string& AURL) {
  FMethod = AMethod;
  FURL = AURL;
  Execute();
}

std::string TDFeSSLHttpClass::Enviar(const std::string& ConteudoXML, const std::string& AURL,
                                     const std::string& ASoapAction,
                                     const std::string& AMimeType,
                                     const std::string& AAuthorizationHeader,
                                     bool AValidateReturnCode) {
  // Texts carry their bytes as they are: the body goes out unchanged.
  FDataReq = ConteudoXML;
  const std::string method = ConteudoXML.empty() ? "GET" : "POST";
  FHeaderReq.Clear();
  if (!AAuthorizationHeader.empty()) FHeaderReq.AddHeader("Authorization", AAuthorizationHeader);
  FSoapAction = ASoapAction;
  FMimeType = AMimeType;
  std::string result;
  try {
    HTTPMethod(method, AURL);
    result = FDataResp;
    const int code = FpHTTPResultCode;
    if (AValidateReturnCode && code != 200 && code != 201 && code != 202)
      throw EKespException("HTTP");
  } catch (const std::bad_alloc&) {
    // The process's memory ran out, not the exchange: told as such by the run.
    throw;
  } catch (const std::exception&) {
    // The reason and the answer's body on one line each when there are any:
    // the text never ends with a line break, and what the server sent adds no line.
    std::string text = "Erro Interno: " + std::to_string(FpInternalErrorCode) +
                       "\r\nErro HTTP: " + std::to_string(FpHTTPResultCode) + "\r\nURL: " + AURL;
    for (const std::string& part : {DescribeLastError(), FDataResp})
      if (!part.empty()) text += "\r\n" + text::SingleLine(part);
    // A request refused by its status (4xx) was not acted on; any other failure
    // after it was written leaves the server's doing unknown.
    const bool refused = FpHTTPResultCode >= 400 && FpHTTPResultCode < 500;
    if (FpRequestSent && !refused) throw EAnswerLost(text);
    throw EKespDFeException(text);
  }
  return result;
}

}  // namespace velnor
