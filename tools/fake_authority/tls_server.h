#pragma once

// HTTPS on 127.0.0.1: one thread per connection, HTTP/1.1 with keep-alive.
// The client certificate is asked for and checked against the trusted root,
// but a missing or bad one does not end the handshake: the handler sees what
// came and answers as an authority does.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <netinet/in.h>
#include <openssl/ssl.h>

namespace fake_authority {

struct ClientCertificate {
  bool present = false;
  bool trusted = false;      // chain to the root and dates verified
  bool expired = false;      // out of its validity dates
  std::string cnpj;          // digits of the company identifier, empty when absent
  std::string subject;
};

struct HttpRequest {
  std::string method;
  std::string target;
  std::string contentType;
  std::string soapAction;  // the SOAPAction header or the action parameter of the content type
  std::string body;
  ClientCertificate client;
};

struct HttpResponse {
  int status = 200;
  std::string contentType = "application/soap+xml; charset=utf-8";
  std::string body;
  bool drop = false;  // close the connection without an answer
};

using RequestHandler = std::function<HttpResponse(const HttpRequest&)>;

struct TlsFiles {
  std::string certificate;  // server certificate (PEM, may hold the chain)
  std::string privateKey;
  std::string trustedRoot;  // root the client certificates must chain to
};

class TlsServer {
 public:
  TlsServer(const TlsFiles& files, RequestHandler handler);
  ~TlsServer();
  TlsServer(const TlsServer&) = delete;
  TlsServer& operator=(const TlsServer&) = delete;

  // Listens on 127.0.0.1 with `port`, 0 for one the system chooses.
  void Listen(int port = 0);
  int Port() const { return fPort; }
  // Serves until Stop(); returns once every connection has ended.
  void Run();
  void Stop();
  // Called with the client's port for each connection accepted.
  void OnConnection(std::function<void(int clientPort)> callback) { fOnConnection = std::move(callback); }

 private:
  void NoteConnection(const sockaddr_in& client) const;
  void Serve(int socket);
  bool Stopping() const { return fStopping.load(); }

  SSL_CTX* fContext = nullptr;
  RequestHandler fHandler;
  std::function<void(int)> fOnConnection;
  int fListener = -1;
  int fPort = 0;
  std::atomic<bool> fStopping{false};
  std::mutex fMutex;
  std::condition_variable fIdle;
  int fActive = 0;
  std::vector<int> fOpenSockets;
};

}  // namespace fake_authority
