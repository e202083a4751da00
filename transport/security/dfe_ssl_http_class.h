#pragma once

// The HTTP back-end base: the request and response of one exchange, and the
// steps its descendants implement (empty here: the base sends nothing).

#include <memory>
#include <string>

#include "fiscal/http/client/http_header.h"

namespace velnor {

class TDFeSSL;

class TDFeSSLHttpClass {
 public:
  explicit TDFeSSLHttpClass(TDFeSSL& ADFeSSL);
  virtual ~TDFeSSLHttpClass() = default;
  TDFeSSLHttpClass(const TDFeSSLHttpClass&) = delete;
  TDFeSSLHttpClass& operator=(const TDFeSSLHttpClass&) = delete;

  virtual std::string ClassName() const { return "TDFeSSLHttpClass"; }
  // A new back-end of the same class for the facade (the send thread's own).
  virtual std::unique_ptr<TDFeSSLHttpClass> NewOfSameClass(TDFeSSL& ADFeSSL) const;

  // POST of ConteudoXML (GET when empty) to AURL; the response body. Failures
  // raise EKespDFeException with the codes, the address and the body received;
  // EAnswerLost once the request was written and no answer (or a 5xx) came.
  std::string Enviar(const std::string& ConteudoXML, const std::string& AURL,
                     const std::string& ASoapAction, const std::string& AMimeType,
                     const std::string& AAuthorizationHeader = "",
                     bool AValidateReturnCode = true);
  // Stores the method and the address, then Execute.
  void HTTPMethod(const std::string& AMethod, const std::string& AURL);
  void Clear();

  virtual void Execute();
  virtual void Abortar() {}

  std::string& DataReq() { return FDataReq; }
  const std::string& DataResp() const { return FDataResp; }
  THttpHeader& HeaderReq() { return FHeaderReq; }
  const THttpHeader& HeaderResp() const { return FHeaderResp; }
  const std::string& URL() const { return FURL; }
  const std::string& Method() const { return FMethod; }
  const std::string& MimeType() const { return FMimeType; }
  void SetMimeType(std::string value) { FMimeType = std::move(value); }
  const std::string& SoapAction() const { return FSoapAction; }
  void SetSoapAction(std::string value) { FSoapAction = std::move(value); }
  int HTTPResultCode() const { return FpHTTPResultCode; }
  int InternalErrorCode() const { return FpInternalErrorCode; }
  // Whether the last request was written on a connection (the server may have
  // acted on it), and whether it went out a second time on a new one.
  bool RequestSent() const { return FpRequestSent; }
  bool SentAgain() const { return FpSentAgain; }

 protected:
  // Empties the response and both codes.
  virtual void PrepareConnection();
  virtual std::string DescribeLastError() { return {}; }

  std::string FDataResp;
  std::string FDataReq;
  THttpHeader FHeaderReq;
  THttpHeader FHeaderResp;
  std::string FURL;
  std::string FMethod;
  std::string FMimeType;
  std::string FSoapAction;
  TDFeSSL& FpDFeSSL;
  int FpHTTPResultCode = 0;
  int FpInternalErrorCode = 0;
  bool FpRequestSent = false;
  bool FpSentAgain = false;
};

}  // namespace velnor
