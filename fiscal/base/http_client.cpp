/*
 * Runs one HTTP request at a time on libcurl and leaves the answer in the members that held the
 * request. HTTPMethod takes the body from fDocument and the lines from fHeaders, sets up the easy
 * handle and calls Curl::Perform. Perform drives the transfer through a multi handle while the
 * callbacks fill an Answer and note the time of the last activity. That time bounds the silence on
 * the line, and Abort can end the wait early.
 */
#include "fiscal/base/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <stdexcept>

#include "platform/text/string_basics.h"

namespace velnor {
namespace {

void InitCurlOnce() {
  // A function-local static runs the global initialization once, even when several threads create
  // their first client together. A failure is remembered and throws for each later client too.
  static const CURLcode result = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (result != CURLE_OK) throw std::runtime_error("Não foi possível iniciar a biblioteca HTTP (libcurl).");
}

struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

void Append(Slist& list, const std::string& line) {
  curl_slist* grown = curl_slist_append(list.get(), line.c_str());
  if (grown == nullptr) throw std::bad_alloc();
  // The append usually returns the same head, so ownership is released before reset; otherwise
  // reset would free the list it is about to hold. On failure the old list is still owned and gets
  // freed.
  list.release();
  list.reset(grown);
}

std::string_view HeaderName(std::string_view line) {
  // Without a colon, find gives npos and the whole line is taken as the name.
  return text::TrimView(line.substr(0, line.find(':')));
}

// Lengths and framing belong to the body curl sends, never to copied lines.
bool IsFramingHeader(std::string_view name) {
  return text::SameTextAscii(name, "Content-Length") || text::SameTextAscii(name, "Transfer-Encoding");
}

// Zero and negative settings mean the default timeout, never an unlimited wait.
long Milliseconds(int value) { return value > 0 ? value : HttpClient::kDefaultTimeout; }

long TlsOption(TlsVersion version) {
  switch (version) {
    case TlsVersion::Tls1_0: return CURL_SSLVERSION_TLSv1_0;
    case TlsVersion::Tls1_1: return CURL_SSLVERSION_TLSv1_1;
    case TlsVersion::Tls1_2: return CURL_SSLVERSION_TLSv1_2;
    case TlsVersion::Tls1_3: return CURL_SSLVERSION_TLSv1_3;
    case TlsVersion::Default: break;
  }
  return CURL_SSLVERSION_DEFAULT;
}

using Clock = std::chrono::steady_clock;

// What the callbacks fill during one exchange.
struct Answer {
  THttpHeader headers;
  std::string statusText;
  std::string body;
  Clock::time_point lastByte = Clock::now();
  curl_off_t sent = 0;
};

// Called by libcurl for each header line, including the blank one that ends a block. Returning
// anything but the full byte count would make libcurl fail the transfer.
std::size_t OnHeaderLine(char* data, std::size_t size, std::size_t count, void* user) {
  auto* answer = static_cast<Answer*>(user);
  answer->lastByte = Clock::now();
  std::string_view line(data, size * count);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.starts_with("HTTP/")) {
    // A new status line: an interim (100) or proxy answer came before it.
    answer->headers.Clear();
    answer->statusText.clear();
    const std::size_t codeStart = line.find(' ');
    // In "HTTP/1.1 404 Not Found" the spaces are at 8 and 12, so the text starts at 13. A status
    // line without a reason text leaves statusText empty.
    const std::size_t textStart = codeStart == std::string_view::npos ? codeStart : line.find(' ', codeStart + 1);
    if (textStart != std::string_view::npos) answer->statusText = text::Trim(line.substr(textStart + 1));
  } else if (!line.empty()) {
    answer->headers.Add(std::string(line));
  }
  return size * count;
}

std::size_t OnBodyBytes(char* data, std::size_t size, std::size_t count, void* user) {
  auto* answer = static_cast<Answer*>(user);
  answer->lastByte = Clock::now();
  answer->body.append(data, size * count);
  return size * count;
}

// Bytes going out count as activity too.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded) {
  auto* answer = static_cast<Answer*>(user);
  // libcurl also calls this while nothing moves, so only a changed counter renews lastByte;
  // otherwise a stalled upload would never time out.
  if (uploaded != answer->sent) {
    answer->sent = uploaded;
    answer->lastByte = Clock::now();
  }
  return 0;
}

CURLcode OnSslContext(CURL*, void* sslContext, void* user) {
  // HTTPMethod passes the address of SslContextSetup as user data. A false result stops the
  // handshake with a certificate error.
  const auto& setup = *static_cast<const std::function<bool(void*)>*>(user);
  return setup(sslContext) ? CURLE_OK : CURLE_SSL_CERTPROBLEM;
}

}  // namespace

struct HttpClient::Curl {
  CURL* handle = nullptr;
  CURLM* multi = nullptr;
  Curl() {
    InitCurlOnce();
    handle = curl_easy_init();
    multi = curl_multi_init();
    if (handle == nullptr || multi == nullptr) {
      // The destructor does not run when a constructor throws, so whichever handle was created is
      // freed here.
      Free();
      throw std::runtime_error("Não foi possível criar o cliente HTTP (libcurl).");
    }
  }
  ~Curl() { Free(); }
  void Free() {
    if (multi != nullptr) curl_multi_cleanup(multi);
    if (handle != nullptr) curl_easy_cleanup(handle);
  }

  // Runs the transfer; the connection phase is bounded by libcurl (connectLimit),
  // the silence after it by `idleLimit`, and `abort` ends it at once.
  CURLcode Perform(Answer& answer, std::chrono::milliseconds connectLimit, std::chrono::milliseconds idleLimit,
                   const std::atomic<bool>& abort) {
    curl_multi_add_handle(multi, handle);
    CURLcode result = CURLE_OK;
    const Clock::time_point start = Clock::now();
    bool connected = false;
    for (;;) {
      int running = 0;
      if (curl_multi_perform(multi, &running) != CURLM_OK) {
        result = CURLE_OUT_OF_MEMORY;
        break;
      }
      // Checked before abort, so a transfer that has just finished keeps its own result.
      if (running == 0) {
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued))
          if (message->msg == CURLMSG_DONE) result = message->data.result;
        break;
      }
      if (abort) {
        result = CURLE_ABORTED_BY_CALLBACK;
        break;
      }
      const Clock::time_point now = Clock::now();
      // The idle clock starts once the connection is ready, so time spent on name lookup,
      // connecting and TLS does not count as silence.
      if (!connected) {
        curl_off_t ready = 0;
        curl_easy_getinfo(handle, CURLINFO_PRETRANSFER_TIME_T, &ready);
        // Still running past the connection limit, libcurl has connected.
        if (ready > 0 || now - start > connectLimit) {
          connected = true;
          answer.lastByte = std::max(answer.lastByte, now);
        }
      }
      // The wait is at most 100 ms, so the connection state and the abort flag are looked at
      // regularly even on a quiet line.
      auto wait = std::chrono::milliseconds(100);
      if (connected) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(idleLimit - (now - answer.lastByte));
        if (left.count() <= 0) {
          result = CURLE_OPERATION_TIMEDOUT;
          break;
        }
        // With a limit of 30000 ms and the last byte 29950 ms ago, 50 ms are left and the wait is
        // 51. The extra millisecond makes up for the fraction that duration_cast cuts off.
        wait = std::min(wait, left + std::chrono::milliseconds(1));
      }
      curl_multi_poll(multi, nullptr, 0, static_cast<int>(wait.count()), nullptr);
    }
    // Every way out of the loop comes through here; the easy handle must be detached before the
    // next Perform can add it again.
    curl_multi_remove_handle(multi, handle);
    return result;
  }
};

HttpClient::HttpClient() : fCurl(std::make_unique<Curl>()) {}
HttpClient::~HttpClient() = default;

// The flag is set before the wakeup, so the loop sees it as soon as curl_multi_poll returns.
// HTTPMethod resets the flag at its start, so an Abort affects only a request already under way.
void HttpClient::Abort() {
  fAbort = true;
  curl_multi_wakeup(fCurl->multi);
}

void HttpClient::Clear() {
  fDocument.clear();
  fHeaders.Clear();
  MimeType = kDefaultMimeType;
}

// Returns true for any complete HTTP answer, including a 404 or 500, which callers tell apart by
// the result code. False means that the transfer itself failed.
bool HttpClient::HTTPMethod(std::string_view method, std::string_view url) {
  CURL* curl = fCurl->handle;
  // Drops the options of the previous request, so each setting needed has to be made again below.
  curl_easy_reset(curl);
  fAbort = false;
  fSslVerifyResult = 0;

  const std::string urlText(url);
  const std::string methodText(method);
  // libcurl does not copy POSTFIELDS, so the body moves to a local that lives until Perform is
  // done. It also frees fDocument for the answer.
  const std::string body = std::move(fDocument);
  fDocument.clear();

  Slist headers;
  bool hasContentType = false;
  for (const std::string& line : fHeaders.Lines()) {
    const std::string_view name = HeaderName(line);
    if (name.empty() || IsFramingHeader(name)) continue;
    hasContentType = hasContentType || text::SameTextAscii(name, "Content-Type");
    Append(headers, line);
  }
  if (!body.empty() && !hasContentType && !MimeType.empty()) Append(headers, "Content-Type: " + MimeType);
  // A header name with nothing after the colon removes that header, so libcurl does not hold back
  // the body waiting for a 100 answer.
  Append(headers, "Expect:");

  Answer answer;
  char errorText[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, urlText.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  // The body is delivered as received: with a Content-Encoding such as gzip, fDocument holds the
  // compressed bytes.
  curl_easy_setopt(curl, CURLOPT_HTTP_CONTENT_DECODING, 0L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, UserAgent.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeaderLine);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &answer);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBodyBytes);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
  // Progress calls are off by default; without this, OnProgress would not run and a long upload
  // would look idle.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &answer);
  if (SslContextSetup) {
    curl_easy_setopt(curl, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, OnSslContext);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &SslContextSetup);
    // A reused connection would skip the handshake and with it SslContextSetup, so this request
    // neither takes an open connection nor leaves one behind.
    curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
  }

  if (methodText == "HEAD") {
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  } else if (methodText == "GET" && body.empty()) {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  } else {
    // The explicit size lets the body contain zero bytes. A GET with a body comes here too and
    // gets its method name back through CUSTOMREQUEST.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    if (methodText != "POST") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, methodText.c_str());
  }

  if (ProxyHost.empty()) {
    // The empty string switches proxies off, including those from environment variables, which
    // libcurl would use if the option were left alone.
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
  } else {
    curl_easy_setopt(curl, CURLOPT_PROXY, ProxyHost.c_str());
    long port = 0;
    const std::string_view portText = text::TrimView(ProxyPort);
    const auto parsed = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // The whole text must be a number: "3128" is used, while "31x8" stops at the x and leaves the
    // port to libcurl.
    if (!portText.empty() && parsed.ec == std::errc() && parsed.ptr == portText.data() + portText.size())
      curl_easy_setopt(curl, CURLOPT_PROXYPORT, port);
    if (!ProxyUser.empty()) {
      curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, ProxyUser.c_str());
      curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, ProxyPass.c_str());
    }
  }

  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(ConnectTimeout));
  // The low bits hold the lowest version allowed and the bits from 16 up the highest. TlsExact
  // puts the same version in both; otherwise only the minimum is set.
  curl_easy_setopt(curl, CURLOPT_SSLVERSION, TlsOption(Tls) | (TlsExact ? TlsOption(Tls) << 16 : 0L));

  const CURLcode result = fCurl->Perform(answer, std::chrono::milliseconds(Milliseconds(ConnectTimeout)),
                                         std::chrono::milliseconds(Milliseconds(Timeout)), fAbort);
  // Read before the result is examined, since it matters most when a failed certificate check
  // ended the transfer.
  long verifyResult = 0;
  if (curl_easy_getinfo(curl, CURLINFO_SSL_VERIFYRESULT, &verifyResult) == CURLE_OK) fSslVerifyResult = verifyResult;
  // The header list and the error buffer are locals, so the handle, which outlives this call, must
  // not keep pointers to them.
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);

  if (result != CURLE_OK) {
    fResultCode = 0;
    fResultString.clear();
    fHeaders.Clear();
    fDocument.clear();
    fSockLastError = static_cast<int>(result);
    // The buffer has the more specific text when libcurl filled it; an idle timeout or an abort
    // set by Perform may leave it empty.
    fSockLastErrorDesc = errorText[0] != '\0' ? errorText : curl_easy_strerror(result);
    return false;
  }
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  fResultCode = static_cast<int>(status);
  fResultString = std::move(answer.statusText);
  fHeaders = std::move(answer.headers);
  fDocument = std::move(answer.body);
  fSockLastError = 0;
  fSockLastErrorDesc.clear();
  return true;
}

}  // namespace velnor
