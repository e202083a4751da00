#pragma once

// The check every address passes before it reaches an SMTP session: an address
// that could end a command line or carry a second address is left out.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velnor::mail {

// The log line of an address left out is this text followed by the address.
inline constexpr std::string_view kInvalidAddressLog = "Endereço de e-mail inválido: ";

// No character below 32, none of "<", ">", "," or ";", and exactly one "@"
// with text on both sides.
bool IsValidAddress(std::string_view address);

// kInvalidAddressLog + the address, its CR, LF and other control characters
// shown as "[CR]", "[LF]" and "[<code>]" so that the line stays one line.
std::string InvalidAddressLine(std::string_view address);

// The valid addresses, in their order; each other one is told to `log` as its
// InvalidAddressLine.
std::vector<std::string> ValidAddresses(const std::vector<std::string>& addresses,
                                        const std::function<void(const std::string&)>& log);

}  // namespace velnor::mail
