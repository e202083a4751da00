/*
 * Maps a digest enumerator to its declared name and to OpenSSL's algorithm name through one table
 * indexed by the enumerator's value, so the rows must stay in TSSLDgst's order.
 */
#include "transport/security/ssl_enums.h"

#include <array>

namespace velnor {

namespace {

struct DigestNames {
  std::string_view name;
  std::string_view algorithm;
};

constexpr std::array<DigestNames, 8> kDigests{{
    {"dgstMD2", "MD2"},
    {"dgstMD4", "MD4"},
    {"dgstMD5", "MD5"},
    {"dgstRMD160", "RIPEMD160"},
    {"dgstSHA", "SHA1"},
    {"dgstSHA1", "SHA1"},
    {"dgstSHA256", "SHA256"},
    {"dgstSHA512", "SHA512"},
}};

}  // namespace

// A value outside the table makes at() throw std::out_of_range rather than read past its end.
std::string_view DigestName(TSSLDgst digest) { return kDigests.at(digest).name; }

std::string_view DigestAlgorithm(TSSLDgst digest) { return kDigests.at(digest).algorithm; }

}  // namespace velnor
