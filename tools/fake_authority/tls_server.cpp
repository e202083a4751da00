/*
 * Accepts TLS connections on the loopback address and passes each HTTP request to one handler,
 * which several threads may call at once. Listen comes before Run; Run accepts, registers the
 * socket and starts a detached thread in Serve, which reads a request, calls the handler and
 * writes the answer until the connection is to close. fMutex guards the count and list of open
 * connections. Stop sets a flag and shuts the sockets down so that blocked calls return, and both
 * Run and the destructor wait for the count to reach zero.
 */
#include "tools/fake_authority/tls_server.h"

#include "fiscal/base/kesp_exception.h"
#include "tools/fake_authority/certificate_cnpj.h"
#include "tools/fake_authority/http_request_reader.h"
#include "tools/server_credentials.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <stdexcept>

#include <openssl/err.h>

namespace fake_authority {
namespace {

// Limits each blocked socket read or write. An idle keep-alive connection ends the same way, which
// frees its thread.
constexpr int kIoTimeoutSeconds = 10;
std::string OpenSslError(const std::string& what) {
  char text[256] = {0};
  ERR_error_string_n(ERR_get_error(), text, sizeof text);
  return what + ": " + text;
}

// Returning 1 lets the handshake go on after a failed check. The failure stays in the SSL object,
// where Serve reads it with SSL_get_verify_result.
int AcceptAnyCertificate(int, X509_STORE_CTX*) { return 1; }

struct SslDeleter {
  void operator()(SSL* ssl) const { SSL_free(ssl); }
};

// Lives as long as the TLS session, so the buffer carries over from one request to the next. It
// borrows the SSL object and must not outlive it.
class Connection {
 public:
  explicit Connection(SSL* ssl) : fSsl(ssl) {}
  // False at the end of the stream or on an error.
  bool ReadMore() {
    char chunk[16384];
    int got = SSL_read(fSsl, chunk, sizeof chunk);
    if (got <= 0) return false;
    fBuffer.append(chunk, static_cast<std::size_t>(got));
    return true;
  }
  bool Write(const std::string& data) {
    std::size_t sent = 0;
    // Goes on from the bytes already sent. Empty data never reaches SSL_write and counts as sent.
    while (sent < data.size()) {
      int wrote = SSL_write(fSsl, data.data() + sent, static_cast<int>(data.size() - sent));
      if (wrote <= 0) return false;
      sent += static_cast<std::size_t>(wrote);
    }
    return true;
  }
  std::string& Buffer() { return fBuffer; }

 private:
  SSL* fSsl;
  std::string fBuffer;
};

const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Payload Too Large";
    case 500: return "Internal Server Error";
    // The handler may choose a status not listed; 503 is then sent as "503 Status".
    default: return "Status";
  }
}

}  // namespace

TlsServer::TlsServer(const TlsFiles& files, RequestHandler handler) : fHandler(std::move(handler)) {
  fContext = SSL_CTX_new(TLS_server_method());
  if (!fContext) throw velnor::EKespException(OpenSslError("SSL_CTX_new"));
  SSL_CTX_set_min_proto_version(fContext, TLS1_2_VERSION);
  try {
    velnor::tools::UseServerCredentials(fContext, files.certificate, files.privateKey);
    // The clients' root: trusted, and named to them as the one to chain to.
    for (const velnor::X509Ptr& root : velnor::tools::CertificatesOfFile(files.trustedRoot)) {
      // Both calls keep what they need of the root, so the pointer may release its own reference
      // when the loop moves on.
      X509_STORE_add_cert(SSL_CTX_get_cert_store(fContext), root.get());
      SSL_CTX_add_client_CA(fContext, root.get());
    }
  } catch (const std::exception& e) {
    throw velnor::EKespException(e.what());
  }
  // SSL_VERIFY_PEER alone asks for a certificate but accepts a client that sends none;
  // SSL_VERIFY_FAIL_IF_NO_PEER_CERT would end that handshake.
  SSL_CTX_set_verify(fContext, SSL_VERIFY_PEER, AcceptAnyCertificate);
  // With client verification on, OpenSSL fails session resumption unless a context id is set. The
  // 4 is the length of "fake".
  SSL_CTX_set_session_id_context(fContext, reinterpret_cast<const unsigned char*>("fake"), 4);
}

// The connection threads use the context and the members, so the wait comes before anything is
// released.
TlsServer::~TlsServer() {
  Stop();
  std::unique_lock lock(fMutex);
  fIdle.wait(lock, [this] { return fActive == 0; });
  lock.unlock();
  if (fListener >= 0) close(fListener);
  SSL_CTX_free(fContext);
}

void TlsServer::Listen(int port) {
  fListener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fListener < 0) throw velnor::EKespException("socket");
  int yes = 1;
  // Lets a fixed port be bound again while connections of an earlier run linger in TIME_WAIT.
  setsockopt(fListener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (bind(fListener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    throw velnor::EKespException(std::string("bind: ") + std::strerror(errno));
  if (listen(fListener, 64) != 0) throw velnor::EKespException("listen");
  socklen_t size = sizeof address;
  // Reads the address back, since with port 0 the system picks the port at bind.
  getsockname(fListener, reinterpret_cast<sockaddr*>(&address), &size);
  fPort = ntohs(address.sin_port);
}

// The flag is set first, so that a thread woken by a shutdown already sees it. Sockets are only
// shut down here, not closed: their numbers stay taken while other threads still use them.
void TlsServer::Stop() {
  fStopping = true;
  if (fListener >= 0) shutdown(fListener, SHUT_RDWR);  // wakes the accepting loop at once
  std::lock_guard lock(fMutex);
  for (int socket : fOpenSockets) shutdown(socket, SHUT_RDWR);
}

void TlsServer::Run() {
  while (!Stopping()) {
    pollfd waiting{fListener, POLLIN, 0};
    // The one-second limit bounds how long a stop can go unnoticed; timeouts and errors go back to
    // the flag.
    if (poll(&waiting, 1, 1000) <= 0) continue;
    sockaddr_in client{};
    socklen_t clientSize = sizeof client;
    int socket = accept4(fListener, reinterpret_cast<sockaddr*>(&client), &clientSize, SOCK_CLOEXEC);
    if (socket < 0) continue;
    NoteConnection(client);
    timeval timeout{kIoTimeoutSeconds, 0};
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    int yes = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    {
      // Counted before the thread starts; otherwise a wait for zero could pass while a connection
      // was about to begin.
      std::lock_guard lock(fMutex);
      ++fActive;
      fOpenSockets.push_back(socket);
    }
    std::thread([this, socket] {
      Serve(socket);
      std::lock_guard lock(fMutex);
      // Removed from the list before the close and under the same lock, so Stop cannot shut down a
      // number the system has given to another socket.
      std::erase(fOpenSockets, socket);
      close(socket);
      // Notified with the lock held, so the waiting destructor cannot destroy fIdle while this
      // thread is still using it.
      if (--fActive == 0) fIdle.notify_all();
    }).detach();
  }
  std::unique_lock lock(fMutex);
  // Catches a connection registered after Stop had gone through the list.
  for (int socket : fOpenSockets) shutdown(socket, SHUT_RDWR);
  fIdle.wait(lock, [this] { return fActive == 0; });
}

void TlsServer::NoteConnection(const sockaddr_in& client) const {
  if (fOnConnection) fOnConnection(ntohs(client.sin_port));
}

void TlsServer::Serve(int socket) {
  std::unique_ptr<SSL, SslDeleter> ssl(SSL_new(fContext));
  if (!ssl) return;
  SSL_set_fd(ssl.get(), socket);
  if (SSL_accept(ssl.get()) != 1) {
    ERR_clear_error();
    return;
  }
  ClientCertificate client;
  // The call hands over a reference of its own, released at the end of the block.
  if (X509* peer = SSL_get1_peer_certificate(ssl.get())) {
    client.present = true;
    long verified = SSL_get_verify_result(ssl.get());
    client.trusted = verified == X509_V_OK;
    // A certificate not valid yet counts as expired too. With another verify error, such as an
    // unknown issuer, trusted and expired are both false.
    client.expired = verified == X509_V_ERR_CERT_HAS_EXPIRED || verified == X509_V_ERR_CERT_NOT_YET_VALID;
    client.cnpj = CertificateCnpj(peer);
    char subject[512] = {0};
    X509_NAME_oneline(X509_get_subject_name(peer), subject, sizeof subject);
    client.subject = subject;
    X509_free(peer);
  }

  Connection connection(ssl.get());
  // The argument is ignored because ReadMore appends to the very buffer handed to the readers
  // below.
  const ReadMore readMore = [&connection](std::string&) { return connection.ReadMore(); };  // into Buffer()
  while (!Stopping()) {
    std::string& buffer = connection.Buffer();
    RequestHead head;
    HttpRequest request;
    request.client = client;
    ReadResult read = ReadRequestHead(buffer, readMore, head);
    // A client that asked for this holds its body back until it comes, so it has to go out before
    // the body is read.
    if (read == ReadResult::Complete && head.continueExpected &&
        !connection.Write("HTTP/1.1 100 Continue\r\n\r\n"))
      return;
    if (read == ReadResult::Complete) read = ReadRequestBody(buffer, readMore, head, request.body);
    if (read == ReadResult::TooLarge) {
      connection.Write("HTTP/1.1 413 Payload Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      SSL_shutdown(ssl.get());
      return;
    }
    if (read != ReadResult::Complete) return;
    request.method = head.method;
    request.target = head.target;
    request.contentType = head.contentType;
    request.soapAction = head.soapAction;
    const bool keepAlive = head.keepAlive;

    HttpResponse response = fHandler(request);
    // Leaves without a TLS closing message; the thread then closes the socket.
    if (response.drop) return;
    // Content-Length counts the bytes of the body, which is how the client finds the end of an
    // answer on a connection kept open.
    std::string answer = "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) +
                         "\r\nContent-Type: " + response.contentType +
                         "\r\nContent-Length: " + std::to_string(response.body.size()) +
                         (keepAlive ? "\r\n" : "\r\nConnection: close\r\n") + "\r\n" + response.body;
    if (!connection.Write(answer) || !keepAlive) {
      SSL_shutdown(ssl.get());
      return;
    }
  }
}

}  // namespace fake_authority
