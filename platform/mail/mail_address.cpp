/*
 * Judges addresses by their characters alone and turns each refused one into a single log line.
 * ValidAddresses drives the other two functions: an address that passes is copied, one that fails
 * goes through InvalidAddressLine to the log callback, if there is one.
 */
#include "platform/mail/mail_address.h"

#include <algorithm>
#include <string>

namespace velnor::mail {

std::string InvalidAddressLine(std::string_view address) {
  std::string shown(kInvalidAddressLog);
  for (const char c : address) {
    // Compared unsigned: where char is signed, a UTF-8 byte such as 0xC3 would be negative and
    // pass for a control character.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\r') shown += "[CR]";
    else if (c == '\n') shown += "[LF]";
    else if (byte < 32) shown += "[" + std::to_string(byte) + "]";
    else shown += c;
  }
  return shown;
}

bool IsValidAddress(std::string_view address) {
  const bool forbidden = std::any_of(address.begin(), address.end(), [](char c) {
    return static_cast<unsigned char>(c) < 32 || c == '<' || c == '>' || c == ',' || c == ';';
  });
  const std::size_t at = address.find('@');
  // For "a@", at is 1 and the size 2, so at + 1 < 2 fails.
  return !forbidden && at != std::string_view::npos && at > 0 && at + 1 < address.size() &&
         address.find('@', at + 1) == std::string_view::npos;
}

std::vector<std::string> ValidAddresses(const std::vector<std::string>& addresses,
                                        const std::function<void(const std::string&)>& log) {
  std::vector<std::string> valid;
  for (const std::string& address : addresses) {
    if (IsValidAddress(address)) {
      valid.push_back(address);
    } else if (log) {
      log(InvalidAddressLine(address));
    }
  }
  return valid;
}

}  // namespace velnor::mail
