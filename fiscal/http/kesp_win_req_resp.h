#pragma once

// One HTTP exchange in fixed steps (session, connection, request, send,
// receive), following redirections itself, over the libcurl client. The two
// classes below differ in the agent name they announce.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include "fiscal/base/kesp_exception.h"
#include "fiscal/http/client/http_client.h"
#include "fiscal/http/client/http_header.h"
#include "fiscal/http/tls/client_tls.h"
#include "fiscal/http/tls/tls_client_setup.h"

namespace velnor {

class EKespWinReqResp : public EKespException {
 public:
  using EKespException::EKespException;
};

// The value's name as declared ("LT_TLSv1_2").
std::string_view SSLTypeName(TSSLType value);
// The TLS version libcurl is to pin: Default (every version the transport
// allows, TLS 1.2 or later) for LT_all and any value naming no TLS version, TLS
// 1.2 for the types of older versions; false for a type it cannot speak.
bool TlsVersionOf(TSSLType value, TlsVersion& version);
// "<library version>, não suporta <type name>".
std::string UnsupportedSSLTypeMessage(TSSLType value);

class TKespWinReqResp {
 public:
  static constexpr int kMaxRedirections = 10;
  static constexpr std::size_t kReadBlockSize = 32768;

  TKespWinReqResp();
  virtual ~TKespWinReqResp();
  TKespWinReqResp(const TKespWinReqResp&) = delete;
  TKespWinReqResp& operator=(const TKespWinReqResp&) = delete;

  // Request settings to their defaults; the address, proxy and trace file stay.
  void Clear();

  // One exchange with its redirections; the last answer's body goes to Resp.
  // A failed step raises EKespWinReqResp with its message.
  virtual void Execute(std::string& Resp);
  // DataToPost as the body of a POST.
  void Execute(const std::string& DataToPost, std::string& AResp);
  // Closes the exchange; from another thread too.
  virtual void Abortar();
  // "Erro: <code> - <text>"; empty for 0.
  virtual std::string GetWinInetError(std::uint32_t ErrorCode);

  const std::string& URL() const { return FURL; }
  // Splits the address into protocol, host, port and URI; nothing when unchanged.
  void SetURL(const std::string& value);
  const std::string& Method() const { return FMethod; }
  void SetMethod(const std::string& value);
  const std::string& Prot() const { return FProt; }
  const std::string& Host() const { return FHost; }
  const std::string& Port() const { return FPort; }
  const std::string& URI() const { return FURI; }

  TCertContext CertContext;
  std::string SOAPAction;
  std::string MimeType;
  std::string Charsets;
  std::string Data;
  std::string ProxyHost, ProxyPort, ProxyUser, ProxyPass;
  TSSLType SSLType = LT_all;
  int TimeOut = 10000;
  bool EncodeDataToUTF8 = false;
  std::string LogFile;

  THttpHeader& HeaderReq() { return FHeaderReq; }
  const THttpHeader& HeaderResp() const { return FHeaderResp; }
  int HttpResultCode() const { return FHttpResultCode; }
  int InternalErrorCode() const { return FInternalErrorCode; }
  int Redirections() const { return FRedirections; }
  // The detail of the last failed step when its code has no text of its own.
  const std::string& LastErrorDetail() const { return FLastErrorDetail; }
  // Whether a request of the last exchange was written on a connection, and
  // whether one went out a second time (HttpClient::RequestSent, SentAgain).
  bool RequestSent() const { return FRequestSent; }
  bool SentAgain() const { return FSentAgain; }

 protected:
  virtual std::string AgentName() const = 0;

  bool UseSSL() const;
  bool UseClientCertificate() const;
  int EffectivePort() const;
  std::string ProxyAddress() const;
  void WriteLog(const std::string& text) const;

 private:
  int QueryHttpResultCode() const;
  bool SessionOpen() const { return FSessionOpen; }
  void CheckNotAborted() const;
  void ResetRequestState();
  void CloseConnection();
  void UpdateErrorCodes();
  // Raises EKespWinReqResp with `format`'s %s replaced by the error text.
  [[noreturn]] void Fail(std::string_view format);

  void OpenSession();
  void OpenConnection();
  void OpenRequest();
  void Send();
  void Receive(std::string& Resp);
  bool SetConnectionSSL();
  bool SendData(const std::string& body);
  std::string BuildRequestHeaders();
  bool NeedsRedirection() const;
  void AdjustForRedirection();

  HttpClient FClient;
  TlsClientSetup FTls;
  // The end of the exchange under way when TimeOut is set.
  std::chrono::steady_clock::time_point FDeadline;
  std::atomic<bool> FSessionOpen{false};
  THttpHeader FHeaderReq;
  THttpHeader FHeaderResp;
  int FRedirections = 0;
  int FInternalErrorCode = 0;
  int FHttpResultCode = 0;
  bool FRequestSent = false;
  bool FSentAgain = false;
  std::string FLastErrorDetail;
  std::string FMethod = "GET";
  std::string FURL, FURI, FProt, FHost, FPort;
};

// The engine as the WinHTTP back-end announces itself.
class TKespWinHTTPReqResp : public TKespWinReqResp {
 protected:
  std::string AgentName() const override { return "WinHTTP Kesp/1.0"; }
};

// The engine as the WinINet back-end announces itself.
class TKespWinINetReqResp : public TKespWinReqResp {
 protected:
  std::string AgentName() const override { return "WinINet Kesp/1.0"; }
};

}  // namespace velnor
