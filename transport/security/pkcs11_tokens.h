#pragma once

// Certificates and private keys on the tokens and smart cards of PKCS #11
// modules, through libp11. A module loads on first use and stays loaded for
// the whole run, so the handles below never dangle.

#include <string>
#include <string_view>
#include <vector>

#include "platform/tls/openssl_ptr.h"

struct PKCS11_slot_st;
struct PKCS11_cert_st;

namespace velnor {

// PKCS #11 results the certificate back-end tells apart.
inline constexpr unsigned long kCkrOk = 0x00;
inline constexpr unsigned long kCkrGeneralError = 0x05;
inline constexpr unsigned long kCkrKeyHandleInvalid = 0x60;
inline constexpr unsigned long kCkrPinIncorrect = 0xA0;
inline constexpr unsigned long kCkrPinLocked = 0xA4;
inline constexpr unsigned long kCkrTokenNotPresent = 0xE0;
inline constexpr unsigned long kCkrUserAlreadyLoggedIn = 0x100;

// The module paths of a ";"-separated list, blanks trimmed, empty items dropped.
std::vector<std::string> PKCS11ModulePaths(std::string_view list);

// A certificate found on a token, with the token's slot and the certificate's
// object there (the key is the private key object of the same id).
struct TokenCertificate {
  X509Ptr certificate;
  PKCS11_slot_st* slot = nullptr;
  PKCS11_cert_st* object = nullptr;
};

// Every certificate of every token present in the modules, in module and slot
// order. A module that cannot be loaded raises EKespDFeException.
std::vector<TokenCertificate> ReadTokenCertificates(const std::vector<std::string>& modules);

// Logs the user in with the PIN; the module's result (kCkrOk on success).
unsigned long TokenLogin(PKCS11_slot_st* slot, const std::string& pin);
// Ends the login of the slot; the module's result.
unsigned long TokenLogout(PKCS11_slot_st* slot);

// The token's private key of the certificate, which signs on the token; null
// when the token does not show it, with the module's result in `error`, or
// kCkrKeyHandleInvalid when the token holds no key of the certificate's id
// (or hides it until the PIN is given).
EvpPkeyPtr TokenPrivateKey(PKCS11_cert_st* object, unsigned long& error);

}  // namespace velnor
