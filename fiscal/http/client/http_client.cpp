/*
 * Sends one HTTP request at a time through libcurl and stores the answer or the error in the
 * client. HTTPMethod picks the handles, sets every option anew, runs the transfer in Perform and
 * then copies the outcome into the members. Callbacks fill a local Answer and count connections
 * and requests in Attempts, from which it is worked out whether the request may have reached the
 * server. Another thread may call Abort during the transfer; a mutex guards the pointer to the
 * running handles. fDocument and fHeaders carry the request on the way in and the answer on the
 * way out.
 */
#include "fiscal/http/client/http_client.h"

#include <curl/curl.h>
#include <fcntl.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <stdexcept>

#include "fiscal/http/client/curl_handles.h"
#include "platform/base/process_limits.h"
#include "platform/text/string_basics.h"

namespace velnor {
namespace {

struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

// curl_slist_append returns the head of the same list, so the old pointer is released rather than
// freed. On failure it returns null and `list` still owns its lines.
void Append(Slist& list, const std::string& line) {
  curl_slist* grown = curl_slist_append(list.get(), line.c_str());
  if (grown == nullptr) throw std::bad_alloc();
  list.release();
  list.reset(grown);
}

// A line without a colon is taken whole as the name.
std::string_view HeaderName(std::string_view line) {
  return text::TrimView(line.substr(0, line.find(':')));
}

// Lengths and framing belong to the body curl sends, never to copied lines.
bool IsFramingHeader(std::string_view name) {
  return text::SameTextAscii(name, "Content-Length") || text::SameTextAscii(name, "Transfer-Encoding");
}

// Zero and negative settings mean the default, not an unlimited wait.
long Milliseconds(int value) { return value > 0 ? value : HttpClient::kDefaultTimeout; }

// libcurl takes these values as the lowest version allowed; the upper limit is added where the
// option is set.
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

constexpr std::string_view kAnswerTooLarge =
    "A resposta do servidor passa de 16 MB e foi recusada sem ser lida até o fim";

// What the callbacks fill during one exchange.
struct Answer {
  THttpHeader headers;
  std::string statusText;
  std::string body;
  std::size_t received = 0;
  bool tooLarge = false;

  // False, and nothing kept, once the answer passes its limit.
  bool Count(std::size_t bytes) {
    // Header lines and body bytes count towards the same limit, so endless headers are stopped as
    // well.
    received += bytes;
    tooLarge = tooLarge || received > HttpClient::kMaxAnswerBytes;
    return !tooLarge;
  }
};

std::size_t OnHeaderLine(char* data, std::size_t size, std::size_t count, void* user) {
  auto* answer = static_cast<Answer*>(user);
  // Returning fewer bytes than were offered makes libcurl end the transfer.
  if (!answer->Count(size * count)) return 0;
  std::string_view line(data, size * count);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.starts_with("HTTP/")) {
    // A new status line: an interim (100) or proxy answer came before it.
    answer->headers.Clear();
    answer->statusText.clear();
    const std::size_t codeStart = line.find(' ');
    // In "HTTP/1.1 404 Not Found" the spaces are at 8 and 12, leaving "Not Found". A line that
    // ends after the code has no second space and leaves the text empty.
    const std::size_t textStart = codeStart == std::string_view::npos ? codeStart : line.find(' ', codeStart + 1);
    if (textStart != std::string_view::npos) answer->statusText = text::Trim(line.substr(textStart + 1));
  } else if (!line.empty()) {
    answer->headers.Add(std::string(line));
  }
  return size * count;
}

std::size_t OnBodyBytes(char* data, std::size_t size, std::size_t count, void* user) {
  auto* answer = static_cast<Answer*>(user);
  if (!answer->Count(size * count)) return 0;
  answer->body.append(data, size * count);
  return size * count;
}

// The connections and requests of one exchange, as libcurl makes them.
struct Attempts {
  int requests = 0;          // requests begun, each on a connection made or kept
  bool reconnected = false;  // a connection made after a request began: libcurl's retry
};

// Kept sockets must not outlive the process in programs it starts.
int OnSocket(void* user, curl_socket_t socket, curlsocktype) {
  auto* attempts = static_cast<Attempts*>(user);
  // On a first connection no request has begun yet, so a socket opened after one means that
  // libcurl is trying again.
  if (attempts->requests > 0) attempts->reconnected = true;
  const int flags = fcntl(socket, F_GETFD);
  if (flags >= 0) fcntl(socket, F_SETFD, flags | FD_CLOEXEC);
  return CURL_SOCKOPT_OK;
}

// Called once the connection (and its TLS handshake) is ready, before each
// request is written.
int OnRequestStart(void* user, char*, char*, int, int) {
  ++static_cast<Attempts*>(user)->requests;
  return CURL_PREREQFUNC_OK;
}

CURLcode OnSslContext(CURL*, void* sslContext, void* user) {
  // `user` points to the client's SslContextSetup member, which must stay unchanged while the
  // transfer runs.
  const auto& setup = *static_cast<const std::function<bool(void*)>*>(user);
  // A setup that fails ends the connection attempt before any request is written.
  return setup(sslContext) ? CURLE_OK : CURLE_SSL_CERTPROBLEM;
}

// Runs the transfer on `handles` until it ends, `deadline` passes or `abort`
// is set; libcurl bounds it too.
CURLcode Perform(CurlHandles& handles, Clock::time_point deadline, const std::atomic<bool>& abort) {
  CURLM* multi = handles.Multi();
  if (curl_multi_add_handle(multi, handles.Easy()) != CURLM_OK) return CURLE_OUT_OF_MEMORY;
  CURLcode result = CURLE_OK;
  for (;;) {
    int running = 0;
    // This status concerns the multi handle itself; errors of the transfer arrive through the
    // messages read below.
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      result = CURLE_OUT_OF_MEMORY;
      break;
    }
    // The end is checked before abort and deadline, so a transfer that has just finished keeps its
    // own result.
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
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // The difference is cut to whole milliseconds, so the last fraction still counts as time left.
    if (left.count() < 0) {
      result = CURLE_OPERATION_TIMEDOUT;
      break;
    }
    // The wait is at most 100 ms, so an abort is noticed even without a wake-up. The added
    // millisecond makes up for the cut fraction: with 0 ms left it waits 1 ms instead of spinning.
    const auto wait = std::min(std::chrono::milliseconds(100), left + std::chrono::milliseconds(1));
    curl_multi_poll(multi, nullptr, 0, static_cast<int>(wait.count()), nullptr);
  }
  // Every way out of the loop passes here, because the easy handle must be detached before it is
  // reused or its multi handle is closed.
  curl_multi_remove_handle(multi, handles.Easy());
  return result;
}

}  // namespace

HttpClient::HttpClient() = default;
HttpClient::~HttpClient() = default;

void HttpClient::Abort() {
  // The lock keeps the running handles from being returned or destroyed between the test and the
  // wake-up.
  std::lock_guard lock(fRunningMutex);
  // The flag is cleared when an exchange begins, so an abort between two exchanges does not affect
  // the next one.
  fAbort = true;
  if (fRunning != nullptr) fRunning->Wakeup();
}

// Requests share a connection only if the caller's KeepAliveKey, the server's origin, the proxy
// settings and the TLS choice all agree.
std::string HttpClient::KeptKey(std::string_view url) const {
  // Parsing a URL costs more than the rest of the key: the origins of the last
  // few URLs are kept by their whole text, as the requests of a run go to a
  // few URLs over and over (a note's status query, then its send).
  auto known = std::find_if(fOrigins.begin(), fOrigins.end(), [&](const auto& kept) { return kept.first == url; });
  if (known == fOrigins.end()) {
    // The entry added first goes, however recently it was used.
    if (fOrigins.size() >= kKeptOrigins) fOrigins.erase(fOrigins.begin());
    fOrigins.emplace_back(std::string(url), UrlOrigin(url));
    known = fOrigins.end() - 1;
  }
  std::string key = KeepAliveKey;
  // The line break keeps neighbouring fields apart: "ab" and "c" must not give the same key as "a"
  // and "bc".
  for (const std::string& field : {known->second, ProxyHost, ProxyPort, ProxyUser, ProxyPass}) key += '\n' + field;
  // A version demanded exactly and the same version as a minimum get different keys, since a
  // connection made for the second may use a newer one.
  return key + '\n' + std::to_string(static_cast<int>(Tls)) + (TlsExact ? "=" : "+");
}

// Yields scheme, host and port, each followed by a space, so paths and queries do not split the
// kept connections. An https URL without a port yields 443 and matches one that names it. A URL
// that cannot be parsed stands for itself.
std::string HttpClient::UrlOrigin(std::string_view url) {
  std::string origin(url);
  if (CURLU* parts = curl_url()) {
    const std::string text(url);
    if (curl_url_set(parts, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK) {
      origin.clear();
      for (CURLUPart part : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
        char* value = nullptr;
        if (curl_url_get(parts, part, &value, CURLU_DEFAULT_PORT) == CURLUE_OK) origin += value;
        curl_free(value);
        origin += ' ';
      }
    }
    curl_url_cleanup(parts);
  }
  return origin;
}

// Resets only what describes a message; proxy, timeouts, TLS choice and the last result stay.
void HttpClient::Clear() {
  fDocument.clear();
  fHeaders.Clear();
  MimeType = kDefaultMimeType;
}

bool HttpClient::HTTPMethod(std::string_view method, std::string_view url) {
  // Moved out because the other overload empties fDocument and later stores the answer there,
  // while `body` is only a view that needs living bytes.
  const std::string body = std::move(fDocument);
  return HTTPMethod(method, url, body);
}

// True means that an answer arrived, whatever its status; a 500 returns true with fResultCode 500.
// False means that the exchange failed and fSockLastError holds the libcurl code. `body` must not
// point into fDocument, which is cleared before sending.
bool HttpClient::HTTPMethod(std::string_view method, std::string_view url, std::string_view body) {
  // Kept connections need both a context setup and a key from the caller; otherwise the client's
  // own handles are used.
  const bool kept = SslContextSetup && !KeepAliveKey.empty();
  const std::string key = kept ? KeptKey(url) : std::string();
  std::unique_ptr<CurlHandles> borrowed = kept ? BorrowKeptHandles(key) : nullptr;
  // Made with the first request: a client that never sends never loads libcurl.
  if (!kept && !fOwn) fOwn = std::make_unique<CurlHandles>();
  CurlHandles& handles = kept ? *borrowed : *fOwn;
  CURL* curl = handles.Easy();
  // Nothing of an earlier request stays: options, headers and body are set anew.
  curl_easy_reset(curl);
  fSslVerifyResult = 0;

  // A view need not end in a null byte, which libcurl's string options require.
  const std::string urlText(url);
  const std::string methodText(method);
  fDocument.clear();

  Slist headers;
  bool hasContentType = false;
  for (const std::string& line : fHeaders.Lines()) {
    const std::string_view name = HeaderName(line);
    // A line with an empty name is dropped together with the framing lines.
    if (name.empty() || IsFramingHeader(name)) continue;
    hasContentType = hasContentType || text::SameTextAscii(name, "Content-Type");
    Append(headers, line);
  }
  if (!body.empty() && !hasContentType && !MimeType.empty()) Append(headers, "Content-Type: " + MimeType);
  // A name without a value removes the header libcurl would add for larger bodies, so the body is
  // sent without waiting for an interim answer.
  Append(headers, "Expect:");

  Answer answer;
  char errorText[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, urlText.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Keeps libcurl from using signals, which would affect the whole process when several threads
  // send.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  // A redirect is handed to the caller as the answer instead of being followed.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  // The body stays as the server sent it, compressed or not.
  curl_easy_setopt(curl, CURLOPT_HTTP_CONTENT_DECODING, 0L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, UserAgent.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeaderLine);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &answer);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBodyBytes);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
  Attempts attempts;
  curl_easy_setopt(curl, CURLOPT_SOCKOPTFUNCTION, OnSocket);
  curl_easy_setopt(curl, CURLOPT_SOCKOPTDATA, &attempts);
  curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, OnRequestStart);
  curl_easy_setopt(curl, CURLOPT_PREREQDATA, &attempts);
  // This refuses an answer whose declared length is already too large; Answer::Count catches those
  // that declare none.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxAnswerBytes));
  if (SslContextSetup) {
    // Clearing libcurl's default certificate locations leaves it to the setup callback to supply
    // the trusted certificates.
    curl_easy_setopt(curl, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, OnSslContext);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &SslContextSetup);
    // The setup runs only when a connection is made. Without a key to tell setups apart, a reused
    // connection could carry the certificates of an earlier one, so each request gets its own.
    if (!kept) {
      curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
      curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    }
  }

  // Without NOBODY libcurl would wait for a body that a HEAD answer does not have.
  if (methodText == "HEAD") {
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  } else if (methodText == "GET" && body.empty()) {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  } else {
    // The explicit length lets the body contain null bytes. libcurl does not copy the data, so
    // `body` must live until the transfer ends.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    // Never null: libcurl would read the body from a callback instead.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.empty() ? "" : body.data());
    // The body options turn the request into a POST; this replaces just the method word, as for
    // PUT or a GET with a body.
    if (methodText != "POST") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, methodText.c_str());
  }

  if (ProxyHost.empty()) {
    // An empty string, unlike an unset option, also stops libcurl from taking a proxy from the
    // environment variables.
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
  } else {
    curl_easy_setopt(curl, CURLOPT_PROXY, ProxyHost.c_str());
    long port = 0;
    const std::string_view portText = text::TrimView(ProxyPort);
    const auto parsed = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // Only a text that is a number to its end is used: "8080" sets the port, while "8080x" leaves
    // it to libcurl.
    if (!portText.empty() && parsed.ec == std::errc() && parsed.ptr == portText.data() + portText.size())
      curl_easy_setopt(curl, CURLOPT_PROXYPORT, port);
    if (!ProxyUser.empty()) {
      curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, ProxyUser.c_str());
      curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, ProxyPass.c_str());
    }
  }

  const long whole = Milliseconds(Timeout);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, whole);
  // Connecting is part of the whole time, so its limit is cut to that: 30000 for connecting and
  // 10000 overall gives 10000.
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::min(whole, Milliseconds(ConnectTimeout)));
  // libcurl reads the upper 16 bits as the highest version, so an exact choice puts the same value
  // in both halves. The default is 0 and sets no upper limit even when exact.
  curl_easy_setopt(curl, CURLOPT_SSLVERSION, TlsOption(Tls) | (TlsExact ? TlsOption(Tls) << 16 : 0L));

  // Makes the handles visible to Abort for just as long as the transfer runs. The destructor
  // withdraws them even when an exception passes, before they are returned to the store.
  struct Running {
    HttpClient& client;
    Running(HttpClient& c, CurlHandles& handles) : client(c) {
      std::lock_guard lock(client.fRunningMutex);
      client.fAbort = false;
      client.fRunning = &handles;
    }
    ~Running() {
      std::lock_guard lock(client.fRunningMutex);
      client.fRunning = nullptr;
    }
  };
  CURLcode result = CURLE_OK;
  {
    const Running running(*this, handles);
    result = Perform(handles, Clock::now() + std::chrono::milliseconds(whole), fAbort);
  }
  long verifyResult = 0;
  // Read on failure too, when a rejected certificate is most worth reporting.
  if (curl_easy_getinfo(curl, CURLINFO_SSL_VERIFYRESULT, &verifyResult) == CURLE_OK) fSslVerifyResult = verifyResult;
  long status = 0;
  if (result == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_off_t uploaded = 0;
  curl_easy_getinfo(curl, CURLINFO_SIZE_UPLOAD_T, &uploaded);
  // A request that went out again was written before, on the connection that
  // ended; a single one counts once its body was written whole.
  fSentAgain = attempts.requests > 1;
  // With a body of 500 bytes, a single request that broke off after 200 does not count as sent,
  // but one that failed after all 500 does, since the server may have acted on it. An empty body
  // counts as soon as the request began.
  fRequestSent = result == CURLE_OK || attempts.requests > 1 || attempts.reconnected ||
                 (attempts.requests == 1 && uploaded >= static_cast<curl_off_t>(body.size()));
  // The handle outlives this call, whereas the header list and the error buffer are locals;
  // neither may stay registered.
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
  if (kept) {
    // A failed exchange leaves nothing behind for the next one.
    if (result != CURLE_OK || status >= 400) handles.CloseConnections();
    // Returned before the exceptions and early exit below, so the handles go back after a failed
    // exchange too.
    ReturnKeptHandles(key, std::move(borrowed));
  }

  // The callback that stopped the transfer leaves only a general write error, which is replaced
  // here by the real cause.
  if (answer.tooLarge) result = CURLE_FILESIZE_EXCEEDED;
  // The process's memory ran out, not the server: no status of the exchange.
  if (result == CURLE_OUT_OF_MEMORY) throw EOutOfMemory();
  // The earlier answer and the request headers are cleared as well, so a caller cannot take old
  // data for the result of this exchange.
  if (result != CURLE_OK) {
    fResultCode = 0;
    fResultString.clear();
    fHeaders.Clear();
    fDocument.clear();
    fSockLastError = static_cast<int>(result);
    if (result == CURLE_FILESIZE_EXCEEDED)
      fSockLastErrorDesc = kAnswerTooLarge;
    else
      fSockLastErrorDesc = errorText[0] != '\0' ? errorText : curl_easy_strerror(result);
    return false;
  }
  fResultCode = static_cast<int>(status);
  fResultString = std::move(answer.statusText);
  // The request's headers are replaced by the answer's, so a caller has to set its own again
  // before the next request.
  fHeaders = std::move(answer.headers);
  fDocument = std::move(answer.body);
  fSockLastError = 0;
  fSockLastErrorDesc.clear();
  return true;
}

// Affects only handles waiting in the store, not those lent to a running request or owned by a
// client.
void CloseKeptConnections(bool forgetSessions) { CloseKeptHandles(forgetSessions); }

}  // namespace velnor
