#pragma once

// The TLS side of an HTTPS exchange: the server is verified against the
// system's certificates plus the "ICP-Brasil" folder beside the program, its
// name is checked during the handshake (so the client certificate never goes
// to an unverified server), and the client certificate is offered.

#include <string>

#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace velnor {

// The folder of the authorities' root and intermediate certificates.
std::string TrustedCertificatesFolder();

class TlsClientSetup {
 public:
  // The server's host name or IP address, brackets of IPv6 allowed.
  std::string host;
  // Not owned; none sends no client certificate.
  X509* certificate = nullptr;
  EVP_PKEY* privateKey = nullptr;
  STACK_OF(X509)* chain = nullptr;

  // Prepares the context; false when the trusted certificates or the client
  // certificate cannot be set.
  bool Apply(SSL_CTX* context);
  // Whether the server ended the session with a fatal TLS alert since Apply.
  bool AlertReceived() const { return fAlertReceived; }

 private:
  static void OnInfo(const SSL* ssl, int where, int value);
  bool fAlertReceived = false;
};

}  // namespace velnor
