#include "platform/tls/tls_policy.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

namespace velnor {

bool ApplyTlsPolicy(SSL_CTX* context) {
  // 0 stands for the lowest version the library knows.
  const long lowest = SSL_CTX_get_min_proto_version(context);
  const bool applied = (lowest >= TLS1_2_VERSION || SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION) == 1) &&
                       SSL_CTX_set_cipher_list(context, kTls12CipherSuites) == 1;
  if (!applied) ERR_clear_error();
  return applied;
}

}  // namespace velnor
