#pragma once

// The settings' choices of the security library ("SSLLib") and of the TLS
// version ("SSLType"), in the settings screen's order, each text with what it
// chooses. The texts are compared exactly.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "fiscal/http/tls/client_tls.h"
#include "transport/security/ssl_enums.h"

namespace velnor {

struct SecurityChoice {
  std::string_view text;
  TSSLLib lib;
  TSSLCryptLib crypt;
  TSSLHttpLib http;
  TSSLXmlSignLib xmlSign;
};
inline constexpr std::array<SecurityChoice, 3> kSecurityChoices{{
    {"Capicom", libCapicom, cryCapicom, httpWinINet, xsMsXmlCapicom},
    {"WinCrypt", libWinCrypt, cryWinCrypt, httpWinHttp, xsLibXml2},
    {"OpenSSL", libOpenSSL, cryOpenSSL, httpOpenSSL, xsLibXml2},
}};

// A TLS version's choice is its name without "LT_"; TLS 1.3 has none.
struct TlsChoice {
  std::string_view text;
  TSSLType type;
};
constexpr TlsChoice TlsChoiceOf(TSSLType type) { return {ReadCodeOf(kTSSLTypeNames, type).substr(3), type}; }
inline constexpr std::array<TlsChoice, 7> kTlsChoices{
    TlsChoiceOf(LT_all),     TlsChoiceOf(LT_SSLv2),   TlsChoiceOf(LT_SSLv3), TlsChoiceOf(LT_TLSv1),
    TlsChoiceOf(LT_TLSv1_1), TlsChoiceOf(LT_TLSv1_2), TlsChoiceOf(LT_SSHv2),
};

// The choice whose text is `text`; null for a text the screen does not offer.
template <typename Choice, std::size_t N>
const Choice* ChoiceOf(const std::array<Choice, N>& choices, std::string_view text) {
  for (const Choice& choice : choices)
    if (choice.text == text) return &choice;
  return nullptr;
}

// The texts of the choices, for the screen's list.
template <typename Choice, std::size_t N>
std::vector<std::string> ChoiceTexts(const std::array<Choice, N>& choices) {
  std::vector<std::string> texts;
  for (const Choice& choice : choices) texts.emplace_back(choice.text);
  return texts;
}

}  // namespace velnor
