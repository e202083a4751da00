#pragma once

// The WinINet error numbers under which the HTTP back-ends report a failed
// exchange, and their texts.

#include <cstdint>
#include <string>
#include <string_view>

namespace velnor {

inline constexpr int kErrorTimeout = 12002;
inline constexpr int kErrorNameNotResolved = 12007;
inline constexpr int kErrorOperationCancelled = 12017;
inline constexpr int kErrorCannotConnect = 12029;
inline constexpr int kErrorConnectionAborted = 12030;
inline constexpr int kErrorConnectionReset = 12031;
inline constexpr int kErrorInvalidCa = 12045;
inline constexpr int kErrorSecureFailure = 12175;
inline constexpr int kErrorSecureChannel = 12157;
inline constexpr int kErrorClientKeyUnusable = 12186;
// The answer passed the size the client accepts.
inline constexpr int kErrorAnswerTooLarge = 12184;

// What went wrong in one libcurl exchange.
struct TransferFailure {
  int curlCode = 0;
  long verifyResult = 0;       // OpenSSL's verification result of the server
  bool tlsAlertReceived = false;  // the server ended the TLS session with an alert
};

// The WinINet number of a failed exchange; 0 for a success.
int WinInetCodeOf(const TransferFailure& failure);

// "Erro: <code> - <text>": the text of the table, else `libraryText`; empty for 0.
std::string WinInetErrorText(std::uint32_t code, std::string_view libraryText = {});

}  // namespace velnor
