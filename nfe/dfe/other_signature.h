#pragma once

// A protocol of the note's key whose digest (digVal) is not the signature of
// the note sent: the authority holds the key under another signed copy of it,
// which is the one its protocol answers for.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "nfe/dfe/kesp_exceptions.h"

namespace velnor {

class EOtherSignatureProtocol : public EKespNFeException {
 public:
  // The message: "DigestValue do documento <key> não confere.".
  EOtherSignatureProtocol(std::string_view key, std::int32_t status, std::string protocol, std::string reason,
                          std::string digVal)
      : EKespNFeException("DigestValue do documento " + std::string(key) + " não confere."),
        status_(status),
        protocol_(std::move(protocol)),
        reason_(std::move(reason)),
        digVal_(std::move(digVal)) {}

  std::int32_t Status() const { return status_; }
  const std::string& Protocol() const { return protocol_; }
  const std::string& Reason() const { return reason_; }
  const std::string& DigVal() const { return digVal_; }

 private:
  std::int32_t status_;
  std::string protocol_, reason_, digVal_;
};

}  // namespace velnor
