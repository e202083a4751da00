/*
 * Sends a request through the one HttpClient it owns, follows redirections itself and turns the
 * final answer into text. The get, post and put methods all end in HTTPMethod, which splits the
 * body into lines, settles its encoding, stores the text and raises for a status other than 200.
 * The client's header lines and body are the request before an exchange and the answer after it,
 * so they have to be filled again for each request, and GetHeaderValue reads the answer only once
 * an exchange has run.
 */
#include "fiscal/http/kesp_http.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fiscal/http/client/redirect_rule.h"
#include "platform/text/string_basics.h"
#include "platform/text/text_lines.h"
#include "platform/text/text_utils.h"
#include "platform/text/utf8.h"
#include "platform/text/xml_entities.h"
#include "platform/xml/xml_declaration.h"

namespace velnor {
namespace {

constexpr int kErrorAnswerColumns = 80;
constexpr int kErrorAnswerLines = 20;

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

bool IsUnsafeQueryByte(unsigned char byte) {
  return byte <= 0x20 || byte >= 0x7F || (byte != 0 && std::strchr("\"#%&+/:;<=>?@[\\]^`{|}", byte) != nullptr);
}

}  // namespace

TKespHTTP::TKespHTTP() = default;
TKespHTTP::~TKespHTTP() = default;

std::string TKespHTTP::RespHTTPText() const { return JoinLines(fRespHTTP); }

void TKespHTTP::HTTPGet(std::string_view url) {
  fHTTPSend.Clear();
  HTTPMethod("GET", url);
}

void TKespHTTP::HTTPPost(std::string_view url) { HTTPMethod("POST", url); }

void TKespHTTP::HTTPPost(std::string_view url, std::string_view postData) {
  // Clear also drops header lines set earlier and resets the content type. postData must not be a
  // view of the client's own Document(), because it is copied only after that.
  fHTTPSend.Clear();
  fHTTPSend.Document() = std::string(postData);
  HTTPPost(url);
}

void TKespHTTP::HTTPPut(std::string_view url) { HTTPMethod("PUT", url); }

void TKespHTTP::HTTPMethod(std::string_view method, std::string_view url) {
  fRespHTTP.clear();
  fRespHTTPUndecoded.clear();
  fURL = std::string(url);
  fHTTPSend.Headers().Add("Accept-Charset: utf-8;q=*;q=0.7");
  if (OnAntesAbrirHTTP) OnAntesAbrirHTTP(fURL);
  if (FTimeOut > 0) {
    fHTTPSend.Timeout = FTimeOut;
    fHTTPSend.ConnectTimeout = FTimeOut;
  }

  // What a redirection sends again.
  const THttpHeader requestHeaders = fHTTPSend.Headers();
  // Copied before the exchange, which puts the answer in place of the request's lines and body.
  std::string requestBody = fHTTPSend.Document();
  const std::string requestMimeType = fHTTPSend.MimeType;
  std::string sentMethod(method);
  fHTTPSend.HTTPMethod(sentMethod, fURL);

  // A transport failure gives status 0 and skips the loop. At most 11 redirections are followed,
  // 12 exchanges in all; a redirecting status still standing after that, or one without a
  // location, reaches the test for 200 below and raises.
  for (int followed = 0; followed < kMaxRedirections && IsRedirection(fHTTPSend.ResultCode()); ++followed) {
    const std::string location = RedirectLocation(fHTTPSend.Headers());
    if (location.empty()) break;
    const RedirectStep step = NextRedirectStep(fHTTPSend.ResultCode(), sentMethod, fURL, location);
    if (!step.refusal.empty()) throw EKespHTTPError(step.refusal);
    fURL = step.url;
    sentMethod = step.method;
    fHTTPSend.Clear();
    fHTTPSend.Headers() = requestHeaders;
    if (step.keepsBody) {
      fHTTPSend.Document() = requestBody;
      fHTTPSend.MimeType = requestMimeType;
    } else {
      // The body is gone for good: later redirections repeat the GET.
      requestBody.clear();
    }
    fHTTPSend.HTTPMethod(sentMethod, fURL);
  }

  const std::string& body = fHTTPSend.Document();
  const bool byteOrderMark = HasUtf8ByteOrderMark(body);
  const std::string bytes = JoinLines(SplitLines(std::string_view(body).substr(byteOrderMark ? 3 : 0)));
  // A byte order mark settles the encoding by itself; otherwise the bytes are first read as ANSI
  // text, which is enough to find an ASCII declaration in them.
  const bool utf8 = byteOrderMark || IsAnswerUtf8(DecodeAnsiBytes(bytes));
  std::vector<std::string> lines = SplitLines(DecodeToText(bytes, utf8));
  // Joined before the next statement, which may move the lines away.
  fRespHTTPUndecoded = JoinLines(lines);
  fRespHTTP = FParseText ? SplitLines(ConvertXmlEntities(bytes, true, utf8)) : std::move(lines);

  // Raised last, so that the decoded answer is already stored for the message and for a caller
  // that catches the error.
  if (fHTTPSend.ResultCode() != 200) RaiseHTTPError(url);
}

bool TKespHTTP::IsAnswerUtf8(std::string_view answerText) const {
  if (FIsUTF8) return true;
  const std::string contentType = text::LowerCase(GetHeaderValue("Content-Type:"));
  if (Contains(contentType, "utf-8")) return true;
  bool utf8 = false;
  if (Contains(contentType, "xhtml+xml")) utf8 = IsXmlDeclaredUtf8(answerText);
  // "xhtml+xml" contains "html" too, so an XHTML answer whose declaration does not say UTF-8 is
  // also searched for a charset in its head.
  if (!utf8 && Contains(contentType, "html")) {
    const std::string head = ExtractBetween(text::LowerCase(answerText), "<head>", "</head>");
    utf8 = Contains(head, "charset=\"utf-8\"");
  }
  return utf8;
}

void TKespHTTP::RaiseHTTPError(std::string_view requestedUrl) const {
  std::string message = "Erro HTTP: " + std::to_string(fHTTPSend.ResultCode()) + " " + fHTTPSend.ResultString();
  message += "\r\nSocket Error: " + std::to_string(fHTTPSend.SockLastError()) + " " + fHTTPSend.SockLastErrorDesc();
  message += "\r\nURL: " + std::string(requestedUrl);
  message += "\r\n\r\nResposta HTTP:\r\n";
  // Wrapped as single-byte text, so a line break cannot fall inside a character.
  message += DecodeAnsiBytes(WrapLines(EncodeAnsiBytes(RespHTTPText()), kErrorAnswerColumns, kErrorAnswerLines));
  throw EKespHTTPError(message);
}

std::string TKespHTTP::GetHeaderValue(std::string_view value) const {
  for (const std::string& line : fHTTPSend.Headers().Lines()) {
    if (line.size() < value.size() || !text::SameTextAscii(std::string_view(line).substr(0, value.size()), value))
      continue;
    std::string rest = text::Trim(std::string_view(line).substr(value.size()));
    if (!rest.empty()) return rest;
  }
  return {};
}

std::string TKespHTTP::AjustaParam(std::string_view param) {
  const std::string trimmed = text::Trim(param);
  if (trimmed.empty()) return {};
  std::string result;
  // The escapes are made from Windows-1252 bytes, so "é" becomes "%E9" and not the two escapes of
  // UTF-8; a space becomes "%20".
  for (const char c : EncodeAnsiBytes(PassThroughAnsiCodePage(trimmed))) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsUnsafeQueryByte(byte)) {
      // Room for "%", two hexadecimal digits and the terminating zero.
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
      result += escaped;
    } else {
      result += c;
    }
  }
  return result;
}

void TKespHTTP::LerConfiguracoesProxy() {
  const char* variable = std::getenv("http_proxy");
  if (variable == nullptr || *variable == '\0') variable = std::getenv("HTTP_PROXY");
  std::string rest = text::Trim(variable == nullptr ? "" : variable);
  std::string host, port, user, password;
  if (!rest.empty()) {
    if (const std::size_t scheme = rest.find("://"); scheme != std::string::npos) rest.erase(0, scheme + 3);
    rest = rest.substr(0, rest.find('/'));
    // The last "@" ends the user part, so a password may hold one: "u:a@b@h:3128" gives user "u",
    // password "a@b", host "h" and port "3128".
    if (const std::size_t at = rest.rfind('@'); at != std::string::npos) {
      const std::string userInfo = rest.substr(0, at);
      rest.erase(0, at + 1);
      const std::size_t colon = userInfo.find(':');
      user = userInfo.substr(0, colon);
      if (colon != std::string::npos) password = userInfo.substr(colon + 1);
    }
    // A bracketed IPv6 address keeps its colons.
    const std::size_t hostEnd = rest.starts_with('[') ? rest.find(']') : 0;
    // For "[::1]:8080" the search starts at the "]", which gives host "[::1]" and port "8080".
    const std::size_t colon = rest.find(':', hostEnd == std::string::npos ? 0 : hostEnd);
    host = rest.substr(0, colon);
    if (colon != std::string::npos) port = rest.substr(colon + 1);
  }
  // Set even when no variable was found, so a proxy configured earlier is cleared.
  SetProxyHost(host);
  SetProxyPort(port);
  SetProxyUser(user);
  SetProxyPass(password);
}

}  // namespace velnor
