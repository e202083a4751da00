#pragma once

// The TLS of every connection to the tax authorities and to the mail server:
// TLS 1.2 or later, and on TLS 1.2 only ECDHE key exchange with AES-GCM or
// ChaCha20-Poly1305 (TLS 1.3 offers nothing else). One place for every
// transport, so that none offers less.

#include <openssl/types.h>

namespace velnor {

// OpenSSL's cipher list for TLS 1.2 (TLS 1.3 keeps the library's own suites).
inline constexpr const char* kTls12CipherSuites = "ECDHE+AESGCM:ECDHE+CHACHA20";

// Applies the policy to a context before its first connection: its lowest
// version becomes TLS 1.2 unless it is higher already, and TLS 1.2 offers only
// the suites above. False when the library refuses either.
bool ApplyTlsPolicy(SSL_CTX* context);

}  // namespace velnor
