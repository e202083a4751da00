#pragma once

// An HTTP/1.1 server for tests on 127.0.0.1 and an ephemeral port: it answers
// each request with a canned response chosen by its target, records every
// request, and closes the connection after each answer unless told to keep it.
// Nothing it does blocks longer than its I/O time-out, and Stop() ends it at once.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace velnor::test {

using HeaderFields = std::vector<std::pair<std::string, std::string>>;

struct RecordedRequest {
  std::string method;
  std::string target;  // as sent: "/path?query", or the whole URL through a proxy
  std::string version;
  HeaderFields headers;
  std::string body;

  // The first value of the header (name case ignored); empty when absent.
  std::string Header(std::string_view name) const;
  bool HasHeader(std::string_view name) const;
  // The target without its query.
  std::string Path() const;
};

struct CannedResponse {
  int status = 200;
  std::string reason;  // empty: the usual phrase of the status
  HeaderFields headers;
  std::string body;
  // Waited before anything is sent.
  std::chrono::milliseconds delay{0};
  // With it, the answer goes out one byte at a time, this long apart.
  std::chrono::milliseconds pace{0};
  // With it, only this many bytes of the body go out, after the status line and
  // the header lines (whose length tells the whole), then the connection closes.
  std::optional<std::size_t> bodyCutAt;
  // The connection closes with nothing written.
  bool unanswered = false;
  // The connection is reset (RST) with nothing written.
  bool reset = false;

  CannedResponse& WithHeader(std::string name, std::string value);
  static CannedResponse Text(int status, std::string body, std::string contentType = "text/plain");
  static CannedResponse Redirect(int status, std::string location);
};

using RequestHandler = std::function<CannedResponse(const RecordedRequest&)>;

class FakeHttpServer {
 public:
  // Waited for each read or write of a connection.
  static constexpr std::chrono::milliseconds kIoTimeout{5000};

  FakeHttpServer();
  ~FakeHttpServer();
  FakeHttpServer(const FakeHttpServer&) = delete;
  FakeHttpServer& operator=(const FakeHttpServer&) = delete;

  // Serves HTTPS from Start() on, with the certificate chain and key of these
  // PEM files.
  void UseTls(std::string certificateFile, std::string keyFile);
  // Listens on 127.0.0.1 with a port the system chooses.
  void Start();
  // Closes every connection, cuts delays short and waits for the threads.
  void Stop();
  // Keeps each connection open for further requests after an answer (off by
  // default: each answer says "Connection: close").
  void KeepConnections(bool keep);
  int Port() const { return fPort; }
  // "http://127.0.0.1:<port>" (https with TLS) followed by `path`.
  std::string Url(std::string_view path = "") const;

  // The answer to requests whose target is `target` exactly; an empty method
  // matches any. A later answer for the same method and target replaces one.
  void Serve(std::string target, CannedResponse response, std::string method = "");
  void Handle(std::string target, RequestHandler handler, std::string method = "");
  // For requests no answer matches; a 404 by default.
  void SetFallback(RequestHandler handler);

  std::vector<RecordedRequest> Requests() const;
  std::size_t RequestCount() const;
  void ClearRequests();

 private:
  class Connection;
  void AcceptLoop();
  void ServeConnection(Connection& connection);
  // One request of the connection, read on from `buffer`; false when the
  // connection is to be closed.
  bool ServeRequest(Connection& connection, std::string& buffer);
  CannedResponse Answer(const RecordedRequest& request);
  // False when Stop() came first.
  bool Wait(std::chrono::milliseconds delay);

  struct TlsContext;
  std::shared_ptr<TlsContext> fTls;
  mutable std::mutex fMutex;
  std::condition_variable fStopped;
  bool fStopping = false;
  int fListener = -1;
  int fPort = 0;
  std::thread fAcceptThread;
  std::vector<std::thread> fConnectionThreads;
  std::vector<int> fOpenSockets;
  std::map<std::pair<std::string, std::string>, RequestHandler> fRoutes;
  RequestHandler fFallback;
  std::vector<RecordedRequest> fRequests;
  bool fKeepConnections = false;
};

}  // namespace velnor::test
