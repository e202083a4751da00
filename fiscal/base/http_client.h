#pragma once

// A blocking HTTP/1.1 client on libcurl that does exactly one exchange per call:
// it never follows redirections and never decompresses the answer. Before a call
// Headers() and Document() hold the request; after it they hold the answer.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "fiscal/base/http_header.h"

namespace velnor {

enum class TlsVersion { Default, Tls1_0, Tls1_1, Tls1_2, Tls1_3 };

class HttpClient {
 public:
  static constexpr int kDefaultTimeout = 90000;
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
  // the connection, the transfer or a time-out failed: then ResultCode() is 0, the
  // body is empty and SockLastError() tells why. Only http and https are spoken.
  bool HTTPMethod(std::string_view method, std::string_view url);

  int ResultCode() const { return fResultCode; }
  // The reason phrase of the answer's status line.
  const std::string& ResultString() const { return fResultString; }
  // libcurl's code and text of the last failure; 0 and empty after a success.
  int SockLastError() const { return fSockLastError; }
  const std::string& SockLastErrorDesc() const { return fSockLastErrorDesc; }

  // No proxy when ProxyHost is empty (the environment's proxy variables are not
  // used).
  std::string ProxyHost;
  std::string ProxyPort;
  std::string ProxyUser;
  std::string ProxyPass;

  // Milliseconds allowed for the connection (with its TLS handshake) and, once
  // connected, without any byte sent or received. Zero or less: the defaults.
  // A time-out fails the exchange with libcurl's code 28.
  int Timeout = kDefaultTimeout;
  int ConnectTimeout = kDefaultTimeout;
  // The lowest TLS version; with TlsExact the only one.
  TlsVersion Tls = TlsVersion::Default;
  bool TlsExact = false;
  std::string UserAgent = kDefaultUserAgent;

  // Called with the OpenSSL SSL_CTX of each TLS connection before its handshake.
  // With it, the trusted certificates are the ones it puts into the context
  // (libcurl loads none of its own) and no connection is kept for reuse. False
  // fails the exchange with libcurl's code 58.
  std::function<bool(void* sslContext)> SslContextSetup;

  // Ends the exchange under way, from any thread: HTTPMethod returns false with
  // libcurl's code 42. An abort before the exchange begins is forgotten.
  void Abort();
  // OpenSSL's verification result of the last server certificate (0: fine).
  long SslVerifyResult() const { return fSslVerifyResult; }

 private:
  struct Curl;
  std::unique_ptr<Curl> fCurl;
  THttpHeader fHeaders;
  std::string fDocument;
  int fResultCode = 0;
  std::string fResultString;
  int fSockLastError = 0;
  std::string fSockLastErrorDesc;
  long fSslVerifyResult = 0;
  std::atomic<bool> fAbort{false};
};

}  // namespace velnor
