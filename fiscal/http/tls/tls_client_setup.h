#pragma once

// The TLS side of an HTTPS exchange: only the versions and suites of the TLS
// policy are offered, the server is verified against the system's certificates
// plus the "ICP-Brasil" folder beside the program, its name is checked during
// the handshake (so the client certificate never goes to an unverified server),
// and the client certificate is offered.

#include <string>

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include "platform/tls/openssl_ptr.h"

namespace velnor {

// The folder of the authorities' root and intermediate certificates.
std::string TrustedCertificatesFolder();

// The host of an address, without user or port; an IPv6 literal keeps its brackets.
std::string HostOfUrl(const std::string& url);

class TlsClientSetup {
 public:
  // The server's host name or IP address, brackets of IPv6 allowed.
  std::string host;
  // Not owned; none sends no client certificate.
  X509* certificate = nullptr;
  EVP_PKEY* privateKey = nullptr;
  STACK_OF(X509)* chain = nullptr;

  // Prepares the context of a new connection; false when the TLS policy, the
  // trusted certificates or the client certificate cannot be set. A connection may
  // outlive this object: the context keeps nothing that points at it.
  bool Apply(SSL_CTX* context);
  // Whether the server sent a fatal TLS alert during the last exchange.
  bool AlertReceived() const { return fAlertReceived; }
  // What tells connections made by Apply apart: the trusted certificates'
  // folder, the server name and the client certificate.
  std::string Identity() const;

  // One exchange on the calling thread: alerts received meanwhile, on a new
  // connection or a kept one, are this object's.
  class Exchange {
   public:
    explicit Exchange(TlsClientSetup& setup);
    ~Exchange();
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

   private:
    bool* fPrevious;
  };

 private:
  static void OnInfo(const SSL* ssl, int where, int value);
  bool fAlertReceived = false;
  // The digest of the client certificate, worked out once per certificate; the
  // certificate is held so that no other one can take its address meanwhile.
  mutable X509Ptr fDigested;
  mutable std::string fDigest;
};

}  // namespace velnor
