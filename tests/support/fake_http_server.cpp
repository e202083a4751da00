/*
 * Serves canned answers from one accept thread and one thread per connection. A request's bytes
 * gather in a buffer, ParseHead splits the head, the request is recorded, and Answer picks the
 * handler whose response is written back. fMutex guards the routes, the record, the open sockets
 * and the stop flag, and handlers run outside it. Stop sets the flag, shuts the sockets down to
 * wake blocked calls, then joins the threads. UseTls belongs before Start, because each accepted
 * connection takes the TLS context as it stands at that moment.
 */
#include "tests/support/fake_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <optional>
#include <stdexcept>
#include <string>

namespace velnor::test {
namespace {

// Checked before each read, so a head may pass it by up to one chunk of 16 KiB.
constexpr std::size_t kMaxHeadBytes = 64 * 1024;
constexpr std::size_t kMaxBodyBytes = 64 * 1024 * 1024;

// ASCII letters only, whatever the locale; other bytes come back unchanged.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// A trailing '\r' goes as well as blanks.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::string UsualReason(int status) {
  switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    // Any status outside the table still needs a phrase in the status line, so 418 goes out as
    // "418 Status".
    default: return "Status";
  }
}

// Request line and header fields of `head` (without its blank line).
std::optional<RecordedRequest> ParseHead(std::string_view head) {
  RecordedRequest request;
  // Without header fields this is npos: the request line is then the whole head and the loop below
  // does not run.
  std::size_t lineEnd = head.find("\r\n");
  const std::string_view requestLine = head.substr(0, lineEnd);
  const std::size_t first = requestLine.find(' ');
  // A missing first space makes this npos too, so one test covers both. In "GET /a HTTP/1.1" the
  // spaces are at 3 and 6, which gives a target of 6 - 3 - 1 = 2 characters.
  const std::size_t second = first == std::string_view::npos ? first : requestLine.find(' ', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  request.method = requestLine.substr(0, first);
  request.target = requestLine.substr(first + 1, second - first - 1);
  request.version = requestLine.substr(second + 1);
  while (lineEnd != std::string_view::npos) {
    const std::size_t start = lineEnd + 2;
    lineEnd = head.find("\r\n", start);
    const std::string_view line = head.substr(start, lineEnd == std::string_view::npos ? head.npos : lineEnd - start);
    const std::size_t colon = line.find(':');
    // A line without a colon is skipped and does not spoil the request.
    if (colon == std::string_view::npos) continue;
    request.headers.emplace_back(std::string(Trimmed(line.substr(0, colon))), std::string(Trimmed(line.substr(colon + 1))));
  }
  return request;
}

}  // namespace

// An absent header and one with an empty value both give an empty string; HasHeader tells them
// apart.
std::string RecordedRequest::Header(std::string_view name) const {
  for (const auto& [field, value] : headers)
    if (SameName(field, name)) return value;
  return {};
}

bool RecordedRequest::HasHeader(std::string_view name) const {
  for (const auto& header : headers)
    if (SameName(header.first, name)) return true;
  return false;
}

// Without a '?' find gives npos, and substr then returns the whole target.
std::string RecordedRequest::Path() const { return target.substr(0, target.find('?')); }

// Appends without replacing, so a repeated name is sent as several lines, in the order added.
CannedResponse& CannedResponse::WithHeader(std::string name, std::string value) {
  headers.emplace_back(std::move(name), std::move(value));
  return *this;
}

CannedResponse CannedResponse::Text(int status, std::string body, std::string contentType) {
  CannedResponse response;
  response.status = status;
  response.body = std::move(body);
  response.WithHeader("Content-Type", std::move(contentType));
  return response;
}

CannedResponse CannedResponse::Redirect(int status, std::string location) {
  CannedResponse response;
  response.status = status;
  response.WithHeader("Location", std::move(location));
  return response;
}

// Held by shared_ptr: each connection thread keeps its own reference, so the context outlives the
// last one using it.
struct FakeHttpServer::TlsContext {
  SSL_CTX* context = SSL_CTX_new(TLS_server_method());
  ~TlsContext() { SSL_CTX_free(context); }
};

// The byte stream of one accepted connection. Reads and writes wait at most
// kIoTimeout; a TLS connection wraps the same socket behind these two calls.
class FakeHttpServer::Connection {
 public:
  // The socket is borrowed: the thread that AcceptLoop starts closes it. SSL_free accepts null, as
  // on a plain connection, and leaves the descriptor open.
  explicit Connection(int socket) : fSocket(socket) {}
  ~Connection() { SSL_free(fSsl); }

  // The TLS handshake on the socket, which from then on waits at most
  // kIoTimeout in each call; false when it fails.
  bool AcceptTls(SSL_CTX* context) {
    // Whole seconds only: 5000 ms gives 5 s. The limit sits on the socket because one SSL call may
    // make several reads or writes of its own.
    const timeval limit{static_cast<time_t>(kIoTimeout.count() / 1000), 0};
    ::setsockopt(fSocket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fSocket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    // Stored before the handshake, so the destructor frees it when the handshake fails too.
    fSsl = SSL_new(context);
    return fSsl && SSL_set_fd(fSsl, fSocket) == 1 && SSL_accept(fSsl) == 1;
  }

  // Bytes appended to `buffer`; false at the end of the stream, on an error or
  // after the time-out.
  bool Read(std::string& buffer) {
    char chunk[16 * 1024];
    if (fSsl) {
      const int received = SSL_read(fSsl, chunk, sizeof chunk);
      if (received <= 0) return false;
      buffer.append(chunk, static_cast<std::size_t>(received));
      return true;
    }
    pollfd entry{fSocket, POLLIN, 0};
    if (::poll(&entry, 1, static_cast<int>(kIoTimeout.count())) <= 0) return false;
    const ssize_t received = ::recv(fSocket, chunk, sizeof chunk, 0);
    if (received <= 0) return false;
    buffer.append(chunk, static_cast<std::size_t>(received));
    return true;
  }

  // The socket's closing sends a reset (RST) rather than an orderly end.
  void ResetOnClose() {
    // Lingering switched on with zero seconds turns the later close into a reset; nothing is sent
    // at this point.
    const linger now{1, 0};
    ::setsockopt(fSocket, SOL_SOCKET, SO_LINGER, &now, sizeof now);
  }

  // Sends everything or returns false. Each round has its own time-out, so a slow reader can
  // stretch the whole write beyond kIoTimeout.
  bool Write(std::string_view bytes) {
    while (!bytes.empty()) {
      if (fSsl) {
        // SSL_write takes an int, so a call gets at most 1 MiB: a text of 2.5 MiB goes out in
        // three calls.
        const auto size = static_cast<int>(std::min<std::size_t>(bytes.size(), 1 << 20));
        const int sent = SSL_write(fSsl, bytes.data(), size);
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
        continue;
      }
      pollfd entry{fSocket, POLLOUT, 0};
      if (::poll(&entry, 1, static_cast<int>(kIoTimeout.count())) <= 0) return false;
      // MSG_NOSIGNAL makes a vanished client an error here; SSL_write has no such flag, hence the
      // ignored SIGPIPE in UseTls.
      const ssize_t sent = ::send(fSocket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
  }

 private:
  int fSocket;
  SSL* fSsl = nullptr;
};

void FakeHttpServer::UseTls(std::string certificateFile, std::string keyFile) {
  // A client that goes away mid-answer ends the write, not the test process.
  std::signal(SIGPIPE, SIG_IGN);
  // Built aside and moved into fTls only once both files have loaded, so a failure leaves the
  // earlier setting in place.
  auto tls = std::make_shared<TlsContext>();
  if (!tls->context || SSL_CTX_use_certificate_chain_file(tls->context, certificateFile.c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(tls->context, keyFile.c_str(), SSL_FILETYPE_PEM) != 1)
    throw std::runtime_error("fake server: cannot load " + certificateFile + " and " + keyFile);
  fTls = std::move(tls);
}

FakeHttpServer::FakeHttpServer() {
  // Gives Answer a handler to call before any route is registered.
  SetFallback([](const RecordedRequest&) { return CannedResponse::Text(404, "Not Found"); });
}

FakeHttpServer::~FakeHttpServer() { Stop(); }

void FakeHttpServer::Start() {
  fListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fListener < 0) throw std::runtime_error("fake server: socket failed");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose; getsockname below writes the chosen port back into `address`.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (::bind(fListener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fListener, 64) != 0 ||
      ::getsockname(fListener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fListener);
    // Marks the listener as gone, so that Stop() does not close the descriptor a second time.
    fListener = -1;
    throw std::runtime_error("fake server: cannot listen on 127.0.0.1");
  }
  fPort = ntohs(address.sin_port);
  // Cleared before the accept thread exists, which also lets a stopped server start again.
  fStopping = false;
  fAcceptThread = std::thread([this] { AcceptLoop(); });
}

void FakeHttpServer::Stop() {
  {
    std::lock_guard lock(fMutex);
    // A server never started, or already stopped, has nothing to do; the destructor relies on this
    // after an explicit Stop().
    if (fListener < 0 && !fAcceptThread.joinable()) return;
    fStopping = true;
    if (fListener >= 0) ::shutdown(fListener, SHUT_RDWR);  // wakes the accept loop
    // Ends blocked reads and writes. The descriptors in the list are still open, since each thread
    // removes its own under this mutex before closing it.
    for (const int socket : fOpenSockets) ::shutdown(socket, SHUT_RDWR);
  }
  fStopped.notify_all();
  // Joined first: after this no new connection thread can be added to the list taken below.
  if (fAcceptThread.joinable()) fAcceptThread.join();
  std::vector<std::thread> threads;
  {
    // The list is taken under the lock but joined without it, because each connection thread needs
    // fMutex to finish and would otherwise deadlock with this one.
    std::lock_guard lock(fMutex);
    threads.swap(fConnectionThreads);
  }
  for (std::thread& thread : threads) thread.join();
  if (fListener >= 0) ::close(fListener);
  fListener = -1;
}

std::string FakeHttpServer::Url(std::string_view path) const {
  return std::string(fTls ? "https" : "http") + "://127.0.0.1:" + std::to_string(fPort) + std::string(path);
}

void FakeHttpServer::Serve(std::string target, CannedResponse response, std::string method) {
  // The handler keeps the response and returns a copy for each request, so one Serve answers any
  // number of them.
  Handle(std::move(target), [response = std::move(response)](const RecordedRequest&) { return response; },
         std::move(method));
}

void FakeHttpServer::Handle(std::string target, RequestHandler handler, std::string method) {
  std::lock_guard lock(fMutex);
  // The key is method and target, with an empty method standing for any; assignment replaces an
  // earlier handler under the same key.
  fRoutes[{std::move(method), std::move(target)}] = std::move(handler);
}

void FakeHttpServer::SetFallback(RequestHandler handler) {
  std::lock_guard lock(fMutex);
  fFallback = std::move(handler);
}

std::vector<RecordedRequest> FakeHttpServer::Requests() const {
  std::lock_guard lock(fMutex);
  return fRequests;
}

std::size_t FakeHttpServer::RequestCount() const {
  std::lock_guard lock(fMutex);
  return fRequests.size();
}

void FakeHttpServer::ClearRequests() {
  std::lock_guard lock(fMutex);
  fRequests.clear();
}

void FakeHttpServer::AcceptLoop() {
  for (;;) {
    {
      std::lock_guard lock(fMutex);
      if (fStopping) return;
    }
    pollfd entry{fListener, POLLIN, 0};
    // The 50 ms limit makes the loop look at fStopping again even when no client comes.
    if (::poll(&entry, 1, 50) <= 0) continue;
    const int socket = ::accept4(fListener, nullptr, nullptr, SOCK_CLOEXEC);
    if (socket < 0) continue;
    std::lock_guard lock(fMutex);
    // Stop() may have gone through fOpenSockets since the accept; a socket added now would miss
    // its shutdown and hold up the join.
    if (fStopping) {
      ::close(socket);
      return;
    }
    // Listed before its thread starts, and under the lock that the thread needs for its own
    // removal, so the removal cannot come first.
    fOpenSockets.push_back(socket);
    fConnectionThreads.emplace_back([this, socket, tls = fTls] {
      Connection connection(socket);
      if (!tls || connection.AcceptTls(tls->context)) ServeConnection(connection);
      std::lock_guard lock(fMutex);
      // Removal and close share one lock, so Stop() cannot shut down a descriptor number the
      // system has already given to something else.
      std::erase(fOpenSockets, socket);
      ::close(socket);
    });
  }
}

void FakeHttpServer::KeepConnections(bool keep) {
  std::lock_guard lock(fMutex);
  fKeepConnections = keep;
}

void FakeHttpServer::ServeConnection(Connection& connection) {
  // Lives as long as the connection, so bytes read beyond one request are kept for the next.
  std::string buffer;
  while (ServeRequest(connection, buffer)) {
  }
}

bool FakeHttpServer::ServeRequest(Connection& connection, std::string& buffer) {
  std::size_t headEnd;
  // Searches before reading, as the buffer may already hold the whole next head.
  while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
    if (buffer.size() > kMaxHeadBytes || !connection.Read(buffer)) return false;
  }
  std::optional<RecordedRequest> request = ParseHead(std::string_view(buffer).substr(0, headEnd));
  // A head that cannot be parsed gets a 400 and is not recorded.
  if (!request) {
    connection.Write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    return false;
  }
  // Goes out before the body is read, because a client that asked for it may hold the body back
  // until it arrives.
  if (SameName(request->Header("Expect"), "100-continue")) connection.Write("HTTP/1.1 100 Continue\r\n\r\n");
  std::size_t bodyLength = 0;
  const std::string length = request->Header("Content-Length");
  const auto parsed = std::from_chars(length.data(), length.data() + length.size(), bodyLength);
  // Without Content-Length the body counts as empty. A length that is no number, overflows or
  // exceeds the limit closes the connection unanswered and unrecorded.
  if (!length.empty() && (parsed.ec != std::errc() || bodyLength > kMaxBodyBytes)) return false;
  std::string body = buffer.substr(headEnd + 4);
  while (body.size() < bodyLength) {
    if (!connection.Read(body)) return false;
  }
  request->body = body.substr(0, bodyLength);
  // What follows the body is the next request's.
  buffer = body.substr(bodyLength);
  bool keep = false;

  {
    std::lock_guard lock(fMutex);
    // Recorded before the answer is chosen or delayed, so a client that has its answer finds the
    // request in Requests(), and unanswered ones are there too.
    fRequests.push_back(*request);
    keep = fKeepConnections;
  }
  const CannedResponse response = Answer(*request);
  if (response.delay.count() > 0 && !Wait(response.delay)) return false;
  if (response.unanswered) return false;
  if (response.reset) {
    connection.ResetOnClose();
    return false;
  }

  std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " +
                    (response.reason.empty() ? UsualReason(response.status) : response.reason) + "\r\n";
  bool hasLength = false;
  for (const auto& [name, value] : response.headers) {
    // A length or transfer coding among the canned headers suppresses the computed one, so a test
    // can state its own.
    hasLength = hasLength || SameName(name, "Content-Length") || SameName(name, "Transfer-Encoding");
    out += name + ": " + value + "\r\n";
  }
  if (!hasLength) out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
  out += keep ? "\r\n" : "Connection: close\r\n\r\n";
  // HEAD gets the headers alone, with the length of the full body. With a body of 10 bytes and
  // bodyCutAt 4, the head says 10 and 4 are sent.
  if (request->method != "HEAD") out += response.body.substr(0, response.bodyCutAt.value_or(std::string::npos));
  // The client still expects the rest, so the connection must end even when connections are kept.
  if (response.bodyCutAt) keep = false;
  if (response.pace.count() == 0) return connection.Write(out) && keep;
  // The pace covers the head too: 200 bytes at 10 ms take about 2 seconds.
  for (std::size_t i = 0; i < out.size() && connection.Write(std::string_view(out).substr(i, 1)); ++i)
    if (!Wait(response.pace)) return false;
  return keep;
}

CannedResponse FakeHttpServer::Answer(const RecordedRequest& request) {
  RequestHandler handler;
  {
    std::lock_guard lock(fMutex);
    auto found = fRoutes.find({request.method, request.target});
    // A handler for the exact method wins over one for any method. The target is compared with its
    // query, so "/a?x=1" does not match "/a".
    if (found == fRoutes.end()) found = fRoutes.find({"", request.target});
    // Copied so that it runs without the lock: it may call the server's own methods, and a slow
    // one does not hold up other connections.
    handler = found != fRoutes.end() ? found->second : fFallback;
  }
  return handler(request);
}

bool FakeHttpServer::Wait(std::chrono::milliseconds delay) {
  std::unique_lock lock(fMutex);
  // wait_for returns the predicate's value, true once stopping, hence the negation. A stop that
  // came before the wait returns at once.
  return !fStopped.wait_for(lock, delay, [this] { return fStopping; });
}

}  // namespace velnor::test
