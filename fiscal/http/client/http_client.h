#pragma once

// A blocking HTTP/1.1 client on libcurl that does exactly one exchange per call:
// it never follows redirections and never decompresses the answer. Before a call
// Headers() and Document() hold the request; after it they hold the answer.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fiscal/http/client/http_header.h"

namespace velnor {

class CurlHandles;

enum class TlsVersion { Default, Tls1_0, Tls1_1, Tls1_2, Tls1_3 };

class HttpClient {
 public:
  static constexpr int kDefaultTimeout = 90000;
  // An answer (status line, header lines and body) is refused past this size,
  // without reading the rest: the exchange fails with libcurl's code 63.
  static constexpr std::size_t kMaxAnswerBytes = 16 * 1024 * 1024;
  inline static const std::string kDefaultUserAgent = "Mozilla/5.0 (compatible; Velnor)";
  inline static const std::string kDefaultMimeType = "text/html";

  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Empties the body and the header lines and resets the content type.
  void Clear();

  THttpHeader& Headers() { return fHeaders; }
  const THttpHeader& Headers() const { return fHeaders; }
  // Request body before a call, answer body (raw bytes) after it.
  std::string& Document() { return fDocument; }
  const std::string& Document() const { return fDocument; }
  // Content-Type of a request body when the header lines carry none.
  std::string MimeType = kDefaultMimeType;

  // One exchange. True when an answer arrived (whatever its status); false when
  // the connection, the transfer or a time-out failed or the answer was too
  // large: then ResultCode() is 0, the body is empty and SockLastError() tells
  // why. Only http and https are spoken. A kept connection is closed after a
  // failure and after an answer of status 400 or above.
  bool HTTPMethod(std::string_view method, std::string_view url);
  // The same with `body` as the request body, in place of Document(), which
  // is emptied first (so `body` must not be a view of it); `body` is read
  // during the call only.
  bool HTTPMethod(std::string_view method, std::string_view url, std::string_view body);

  int ResultCode() const { return fResultCode; }
  // The reason phrase of the answer's status line.
  const std::string& ResultString() const { return fResultString; }
  // libcurl's code and text of the last failure; 0 and empty after a success.
  int SockLastError() const { return fSockLastError; }
  const std::string& SockLastErrorDesc() const { return fSockLastErrorDesc; }
  // Whether the last exchange wrote its request on a connection, so that the
  // server may have acted on it even when no answer came. False when no
  // connection was made, the TLS handshake failed or the request was not
  // written whole.
  bool RequestSent() const { return fRequestSent; }
  // Whether the request went out a second time, on a new connection: libcurl
  // does so, once, when a kept connection ends before any byte of the answer.
  bool SentAgain() const { return fSentAgain; }

  // No proxy when ProxyHost is empty (the environment's proxy variables are not
  // used).
  std::string ProxyHost;
  std::string ProxyPort;
  std::string ProxyUser;
  std::string ProxyPass;

  // Milliseconds allowed for the whole exchange, from the connection to the
  // last byte of the answer, and for the connection with its TLS handshake
  // (never more than Timeout). Zero or less: the defaults. A time-out fails the
  // exchange with libcurl's code 28.
  int Timeout = kDefaultTimeout;
  int ConnectTimeout = kDefaultTimeout;
  // The lowest TLS version; with TlsExact the only one.
  TlsVersion Tls = TlsVersion::Default;
  bool TlsExact = false;
  std::string UserAgent = kDefaultUserAgent;

  // Called with the OpenSSL SSL_CTX of each new TLS connection before its
  // handshake. With it, the trusted certificates are the ones it puts into the
  // context (libcurl loads none of its own). False fails the exchange with
  // libcurl's code 58.
  std::function<bool(void* sslContext)> SslContextSetup;
  // With SslContextSetup: what the context is made of (trusted certificates,
  // the server name verified, the client certificate). Exchanges with equal
  // keys, servers, proxies and TLS versions share one connection kept open for
  // the life of the process, and a new connection resumes the last TLS session.
  // Empty: a new connection for each exchange, closed after it.
  std::string KeepAliveKey;

  // Ends the exchange under way, from any thread: HTTPMethod returns false with
  // libcurl's code 42. An abort before the exchange begins is forgotten.
  void Abort();
  // OpenSSL's verification result of the last server certificate (0: fine).
  long SslVerifyResult() const { return fSslVerifyResult; }

 private:
  // The key of the kept connection the exchange goes through.
  std::string KeptKey(std::string_view url) const;
  // Scheme, host and port of the URL, each followed by a blank; the URL itself
  // when it does not parse.
  static std::string UrlOrigin(std::string_view url);

  std::unique_ptr<CurlHandles> fOwn;  // made with the first request not kept
  std::mutex fRunningMutex;
  CurlHandles* fRunning = nullptr;  // the handles of the exchange under way
  THttpHeader fHeaders;
  std::string fDocument;
  int fResultCode = 0;
  std::string fResultString;
  int fSockLastError = 0;
  std::string fSockLastErrorDesc;
  bool fRequestSent = false;
  bool fSentAgain = false;
  long fSslVerifyResult = 0;
  static constexpr std::size_t kKeptOrigins = 8;
  mutable std::vector<std::pair<std::string, std::string>> fOrigins;  // URL and its origin, oldest first
  std::atomic<bool> fAbort{false};
};

// Closes the connections kept for later exchanges; with forgetSessions their
// TLS sessions go too, so that the next connection makes a full handshake.
void CloseKeptConnections(bool forgetSessions = false);

}  // namespace velnor
