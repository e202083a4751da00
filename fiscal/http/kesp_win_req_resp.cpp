/*
 * Runs one HTTP exchange as a series of steps over a client that does the whole transfer in a
 * single call. Execute opens the session, which hands proxy, time-out and TLS version to FClient;
 * Send then builds headers and body and makes the transfer, and Receive copies out the answer the
 * client holds. UpdateErrorCodes records the status that NeedsRedirection reads, so the loop
 * repeats Send and Receive at the new address until no redirection is left to follow. The steps
 * share FSessionOpen: Abortar clears it, and CheckNotAborted turns that into an exception at the
 * next check.
 */
#include "fiscal/http/kesp_win_req_resp.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>

#include "fiscal/files/file_writing.h"
#include "fiscal/http/client/redirect_rule.h"
#include "fiscal/http/win_inet_errors.h"
#include "platform/text/string_basics.h"
#include "platform/text/windows1252.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"

namespace velnor {
namespace {

std::string YesNo(bool value) { return value ? "True" : "False"; }

// Gives 0 for anything but a whole number that fits an int: "443" is 443, while an empty text,
// "80a" and an overflowing number give 0, which callers read as no port.
int PortNumber(std::string_view text) {
  int value = 0;
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
  return parsed.ec == std::errc() && parsed.ptr == text.data() + text.size() ? value : 0;
}

std::string DefaultPort(std::string_view protocol) {
  if (text::SameTextAscii(protocol, "https")) return "443";
  if (text::SameTextAscii(protocol, "ftp")) return "21";
  return "80";
}

}  // namespace

std::string_view SSLTypeName(TSSLType value) {
  const auto index = static_cast<std::size_t>(value);
  return index < kTSSLTypeNames.size() ? kTSSLTypeNames[index].code : std::string_view();
}

bool TlsVersionOf(TSSLType value, TlsVersion& version) {
  switch (value) {
    // Nothing below TLS 1.2 is spoken: a type that names an older version means 1.2.
    case LT_SSLv2:
    case LT_SSLv3:
    case LT_TLSv1:
    case LT_TLSv1_1:
    case LT_TLSv1_2: version = TlsVersion::Tls1_2; return true;
    case LT_TLSv1_3: version = TlsVersion::Tls1_3; return true;
    case LT_all:
    case LT_SSHv2: break;
  }
  // Any other value: every version the transport allows.
  version = TlsVersion::Default;
  return true;
}

std::string UnsupportedSSLTypeMessage(TSSLType value) {
  return std::string(OpenSSL_version(OPENSSL_VERSION)) + ", não suporta " + std::string(SSLTypeName(value));
}

TKespWinReqResp::TKespWinReqResp() { Clear(); }

TKespWinReqResp::~TKespWinReqResp() { Abortar(); }

void TKespWinReqResp::Clear() {
  Data.clear();
  FHeaderReq.Clear();
  FHeaderResp.Clear();
  TimeOut = 10000;
  FMethod = "GET";
  MimeType = "text/html";
  Charsets = "utf-8";
  SOAPAction.clear();
  CertContext = {};
  EncodeDataToUTF8 = false;
  SSLType = LT_all;
  FRedirections = 0;
  FHttpResultCode = 0;
  FInternalErrorCode = 0;
  FLastErrorDetail.clear();
}

void TKespWinReqResp::SetURL(const std::string& value) {
  if (value == FURL) return;
  FProt.clear();
  FHost.clear();
  FPort.clear();
  FURL = value;

  std::string_view rest = value;
  const std::size_t scheme = rest.find("://");
  // The scheme is settled first because an absent port is filled from it: https with host:8443/ws
  // gives port 8443 and URI /ws, and without :8443 the port is 443.
  FProt = scheme == std::string_view::npos ? "http" : std::string(rest.substr(0, scheme));
  if (scheme != std::string_view::npos) rest.remove_prefix(scheme + 3);
  const std::size_t pathStart = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, pathStart);
  FURI = pathStart == std::string_view::npos ? "/" : std::string(rest.substr(pathStart));
  if (!FURI.starts_with("/")) FURI = "/" + FURI;
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);

  std::size_t portColon = std::string_view::npos;
  // Colons inside a bracketed IPv6 literal do not start a port, so only one right after the
  // closing bracket counts. The brackets stay in FHost; TlsClientSetup::Apply strips them.
  if (authority.starts_with("[")) {
    const std::size_t close = authority.find(']');
    FHost = std::string(authority.substr(0, close == std::string_view::npos ? authority.size() : close + 1));
    if (close != std::string_view::npos && close + 1 < authority.size() && authority[close + 1] == ':')
      portColon = close + 1;
  } else {
    portColon = authority.find(':');
    FHost = std::string(authority.substr(0, portColon));
  }
  if (portColon != std::string_view::npos) FPort = std::string(authority.substr(portColon + 1));
  if (FPort.empty()) FPort = DefaultPort(FProt);
  if (FHost.empty()) FHost = "localhost";
}

void TKespWinReqResp::SetMethod(const std::string& value) {
  if (value == FMethod) return;
  FMethod = text::AsciiUpperCase(value);
}

// The stored detail describes the last recorded failure, so it serves as fallback text only when
// the caller asks about that same code.
std::string TKespWinReqResp::GetWinInetError(std::uint32_t ErrorCode) {
  return WinInetErrorText(ErrorCode, ErrorCode == static_cast<std::uint32_t>(FInternalErrorCode)
                                         ? std::string_view(FLastErrorDetail)
                                         : std::string_view());
}

bool TKespWinReqResp::UseSSL() const { return text::SameTextAscii(FProt, "https"); }

bool TKespWinReqResp::UseClientCertificate() const { return UseSSL() && CertContext; }

int TKespWinReqResp::EffectivePort() const {
  const int port = PortNumber(FPort);
  if (port > 0) return port;
  return UseSSL() ? 443 : 80;
}

std::string TKespWinReqResp::ProxyAddress() const {
  std::string address = ProxyHost;
  if (PortNumber(ProxyPort) != 0) address += ":" + ProxyPort;
  return address;
}

void TKespWinReqResp::WriteLog(const std::string& text) const {
  if (LogFile.empty()) return;
  AppendLineToLog(LogFile, FormatDateTime("hh:nn:ss:zzz", Now()) + " - " + text);
}

int TKespWinReqResp::QueryHttpResultCode() const { return FClient.ResultCode(); }

// The steps call this between actions, so an Abortar from another thread is noticed at the next
// check; the flag must stay atomic for that.
void TKespWinReqResp::CheckNotAborted() const {
  if (!SessionOpen()) throw EKespWinReqResp("Conexão foi abortada");
}

void TKespWinReqResp::ResetRequestState() {
  CloseConnection();
  FHeaderResp.Clear();
  FRedirections = 0;
  FRequestSent = false;
  FSentAgain = false;
  FLastErrorDetail.clear();
}

void TKespWinReqResp::CloseConnection() { FSessionOpen = false; }

void TKespWinReqResp::Abortar() {
  CloseConnection();
  FClient.Abort();
}

void TKespWinReqResp::UpdateErrorCodes() {
  FInternalErrorCode = WinInetCodeOf(
      {FClient.SockLastError(), FClient.SslVerifyResult(), FTls.AlertReceived()});
  FHttpResultCode = QueryHttpResultCode();
}

void TKespWinReqResp::Fail(std::string_view format) {
  // In an aborted exchange the abort is reported, rather than the transport error it may have
  // caused.
  CheckNotAborted();
  const std::string detail = GetWinInetError(static_cast<std::uint32_t>(FInternalErrorCode));
  // Code 0 has no text, so the stored detail then fills the %s itself.
  throw EKespWinReqResp(text::ReplaceAll(format, "%s", detail.empty() ? FLastErrorDetail : detail));
}

void TKespWinReqResp::OpenSession() {
  WriteLog("OpenSession, URL: " + FURL + ", Proxy: " + ProxyAddress());
  WriteLog("  CheckProxyParams: " + ProxyAddress());
  FClient.UserAgent = AgentName();
  FClient.ProxyHost = ProxyHost;
  FClient.ProxyPort = ProxyPort;
  // Credentials of an earlier exchange are dropped here because OpenRequest sets them only when
  // ProxyUser is not blank.
  FClient.ProxyUser.clear();
  FClient.ProxyPass.clear();
  // Has to be set before the first CheckNotAborted, which throws while the flag is false.
  FSessionOpen = true;

  WriteLog("  SetConnectionTimeOut " + std::to_string(TimeOut));
  CheckNotAborted();
  const int timeOut = TimeOut > 0 ? TimeOut : 0;
  FClient.Timeout = timeOut;
  FClient.ConnectTimeout = timeOut;

  WriteLog("  SetConnectionSSL, UseSSL: " + YesNo(UseSSL()));
  if (!SetConnectionSSL()) Fail("Falha ajustando SSL. %s");
}

bool TKespWinReqResp::SetConnectionSSL() {
  CheckNotAborted();
  TlsVersion version = TlsVersion::Default;
  if (UseSSL() && !TlsVersionOf(SSLType, version)) {
    FLastErrorDetail = UnsupportedSSLTypeMessage(SSLType);
    return false;
  }
  FClient.Tls = version;
  // A named version is to be pinned exactly, so LT_TLSv1_1 asks for TLS 1.2 alone; LT_all leaves
  // Default and no pin.
  FClient.TlsExact = version != TlsVersion::Default;
  return true;
}

void TKespWinReqResp::OpenConnection() {
  WriteLog("OpenConnection, Port: " + FPort + ", Host: " + FHost);
  CheckNotAborted();
}

void TKespWinReqResp::OpenRequest() {
  WriteLog("OpenRequest, Method: " + FMethod + ", URI: " + FURI + ", UseSSL: " + YesNo(UseSSL()));
  CheckNotAborted();
  WriteLog("  SetConnectionCertificate, UseSSL: " + YesNo(UseSSL()));
  CheckNotAborted();
  // The server is always verified: nothing is relaxed here.
  WriteLog("  SetConnectionSecurityFlags, UseSSL: " + YesNo(UseSSL()));
  CheckNotAborted();
  WriteLog("  SetProxyUser, User: " + ProxyUser);
  CheckNotAborted();
  if (!text::Trim(ProxyUser).empty()) {
    FClient.ProxyUser = ProxyUser;
    if (!text::Trim(ProxyPass).empty()) FClient.ProxyPass = ProxyPass;
  }
}

std::string TKespWinReqResp::BuildRequestHeaders() {
  std::string host = "Host: " + FHost;
  // The port is named only when it is not the usual one: https on 8443 adds ":8443" to the host,
  // on 443 nothing.
  if (EffectivePort() != (UseSSL() ? 443 : 80)) host += ":" + std::to_string(EffectivePort());
  THttpHeader block;
  block.Add(std::move(host));
  for (const std::string& line : FHeaderReq.Lines()) block.Add(line);
  if (!MimeType.empty()) block.AddHeader("Content-Type", Charsets.empty() ? MimeType : MimeType + "; charset=" + Charsets);
  if (!Charsets.empty()) block.AddHeader("Accept-Charset", Charsets);
  if (!SOAPAction.empty()) block.AddHeader("SOAPAction", "\"" + text::ReplaceAll(SOAPAction, "\"", "\"\"") + "\"");
  FHeaderReq = block;
  return block.Text();
}

void TKespWinReqResp::Send() {
  WriteLog("Send");
  const std::string headers = BuildRequestHeaders();
  WriteLog("  SetHeaderReq:\r\n" + headers);
  CheckNotAborted();
  // Data keeps its original bytes, so a redirection that repeats the body converts it afresh
  // instead of encoding it twice.
  const std::string body = EncodeDataToUTF8 ? text::AnsiToUtf8(Data) : Data;
  WriteLog("  SendData: " + std::to_string(body.size()) + " bytes\r\n" + body);
  if (!SendData(body)) Fail("Falha Enviando a Requisição. %s");
  // The lines hold for one request; left in place, the next BuildRequestHeaders would add Host and
  // Content-Type a second time.
  FHeaderReq.Clear();
}

// The exchange itself: libcurl sends and receives in one call; the answer waits
// in the client for the receiving steps.
bool TKespWinReqResp::SendData(const std::string& body) {
  CheckNotAborted();
  HttpClient& client = FClient;
  client.Clear();
  client.MimeType.clear();
  for (const std::string& line : FHeaderReq.Lines()) client.Headers().Add(line);
  client.Document() = body;
  // Set again for every send, since a redirection may have changed the scheme or the host, and
  // both the handshake's name check and the keep-alive key depend on them.
  if (UseSSL()) {
    FTls.host = FHost;
    FTls.certificate = UseClientCertificate() ? CertContext.Certificate : nullptr;
    FTls.privateKey = UseClientCertificate() ? CertContext.PrivateKey : nullptr;
    FTls.chain = UseClientCertificate() ? CertContext.Chain : nullptr;
    client.SslContextSetup = [this](void* context) { return FTls.Apply(static_cast<SSL_CTX*>(context)); };
    client.KeepAliveKey = FTls.Identity();
  } else {
    client.SslContextSetup = nullptr;
    client.KeepAliveKey.clear();
  }
  // The time-out bounds the whole exchange, redirections included.
  if (TimeOut > 0) {
    using std::chrono::milliseconds;
    // With TimeOut 10000 and 4000 ms already spent, this send gets 6000. Past the deadline it gets
    // 1 and not 0, the value OpenSession passes when no time-out is set.
    const auto left = std::chrono::duration_cast<milliseconds>(FDeadline - std::chrono::steady_clock::now());
    client.Timeout = client.ConnectTimeout = static_cast<int>(std::max<std::int64_t>(left.count(), 1));
  }
  bool ok = false;
  {
    // Must live through the whole transfer: it resets the alert flag and directs this thread's
    // alerts to FTls. The flag itself outlasts the scope, for UpdateErrorCodes to read.
    const TlsClientSetup::Exchange exchange(FTls);
    ok = client.HTTPMethod(FMethod, FURL);
  }
  FRequestSent = FRequestSent || client.RequestSent();
  FSentAgain = FSentAgain || client.SentAgain();
  if (!ok) {
    FLastErrorDetail = client.SockLastErrorDesc();
    UpdateErrorCodes();
  }
  return ok;
}

void TKespWinReqResp::Receive(std::string& Resp) {
  WriteLog("Receive");
  WriteLog("  ReceiveResponse");
  CheckNotAborted();
  FHeaderResp = FClient.Headers();
  const std::string headerText = FHeaderResp.Text();
  WriteLog("  Response Header: " + std::to_string(headerText.size()) + " bytes\r\n" + headerText);

  Resp.clear();
  const std::string& body = FClient.Document();
  for (std::size_t offset = 0;;) {
    WriteLog("  ReadData, BufferSize: " + std::to_string(kReadBlockSize));
    CheckNotAborted();
    // A body of 70000 bytes is copied as 32768, 32768 and 4464, then a count of 0 ends the loop;
    // an abort can stop it between blocks.
    const std::size_t count = std::min(kReadBlockSize, body.size() - offset);
    WriteLog("  BytesRead: " + std::to_string(count));
    if (count == 0) break;
    Resp.append(body, offset, count);
    offset += count;
  }
  if (!Resp.empty()) WriteLog("  Response Data: " + std::to_string(Resp.size()) + " bytes\r\n" + Resp);
}

bool TKespWinReqResp::NeedsRedirection() const {
  // After ten redirections a further one is not followed: it is handed to the caller as the final
  // answer, without an exception.
  return IsRedirection(FHttpResultCode) && FRedirections < kMaxRedirections &&
         !RedirectLocation(FHeaderResp).empty();
}

void TKespWinReqResp::AdjustForRedirection() {
  ++FRedirections;
  WriteLog("AdjustForRedirection - " + std::to_string(FRedirections));
  // Read before FHeaderResp is cleared; likewise the next step is worked out before SetURL, as it
  // needs the old address and method.
  const std::string location = RedirectLocation(FHeaderResp);
  WriteLog("  Location: " + location);

  const RedirectStep step = NextRedirectStep(FHttpResultCode, FMethod, FURL, location);
  if (!step.refusal.empty()) {
    FLastErrorDetail = step.refusal;
    throw EKespWinReqResp(FLastErrorDetail);
  }
  SetURL(step.url);
  FHeaderReq.Clear();
  FHeaderResp.Clear();
  // Without a body to repeat, the public Data and MimeType are reset for good, so the caller finds
  // them changed after Execute.
  if (!step.keepsBody) {
    Data.clear();
    MimeType = "text/html";
  }
  SetMethod(step.method);
}

void TKespWinReqResp::Execute(std::string& Resp) {
  ResetRequestState();
  FDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeOut > 0 ? TimeOut : 0);
  try {
    OpenSession();
    OpenConnection();
    OpenRequest();
    Send();
    Receive(Resp);
    UpdateErrorCodes();
    while (NeedsRedirection()) {
      AdjustForRedirection();
      Send();
      Receive(Resp);
      UpdateErrorCodes();
    }
  } catch (...) {
    // A failure leaves the session closed just as a normal end does, while the error codes and
    // detail stay readable.
    CloseConnection();
    throw;
  }
  CloseConnection();
}

void TKespWinReqResp::Execute(const std::string& DataToPost, std::string& AResp) {
  Data = DataToPost;
  // The method stays POST after the call unless a redirection changes it, so a later Execute
  // without data posts the same Data again.
  FMethod = "POST";
  Execute(AResp);
}

}  // namespace velnor
