#pragma once

// A listener on 127.0.0.1 and an ephemeral port that takes each connection,
// keeps the first TLS handshake record the client sends (its ClientHello) and
// closes the connection: what a client offers, before any server answers.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace velnor::test {

struct ClientHello {
  bool parsed = false;
  std::uint16_t legacyVersion = 0;
  std::vector<std::uint16_t> cipherSuites;
  // The "supported_versions" extension; empty when the client sent none.
  std::vector<std::uint16_t> supportedVersions;
};

// The ClientHello of a TLS record (header included); `parsed` false when the
// bytes are not one.
ClientHello ParseClientHello(std::string_view record);

// What a hello offers beyond TLS 1.2 or later with ECDHE and AES-GCM or
// ChaCha20-Poly1305 (TLS 1.3's suites of those ciphers): one text per fault;
// none for a hello within the policy.
std::vector<std::string> TlsPolicyFaults(const ClientHello& hello);

class ClientHelloRecorder {
 public:
  ClientHelloRecorder();
  ~ClientHelloRecorder();
  ClientHelloRecorder(const ClientHelloRecorder&) = delete;
  ClientHelloRecorder& operator=(const ClientHelloRecorder&) = delete;

  int Port() const { return fPort; }
  // Connections taken so far, and the hellos read from them.
  int Connections() const;
  std::vector<ClientHello> Hellos() const;

 private:
  void AcceptLoop();

  int fListener = -1;
  int fPort = 0;
  std::atomic<bool> fStopping{false};
  mutable std::mutex fMutex;
  int fConnections = 0;
  std::vector<ClientHello> fHellos;
  std::thread fThread;
};

}  // namespace velnor::test
