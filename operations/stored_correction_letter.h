#pragma once

// What the reprint of a filed correction letter (code 8) and its print share.

#include <string_view>

namespace velnor {

// Raised when the filed letter is not the letter of the key and sequence its
// names are made of.
inline constexpr const char* kLetterMismatch = "Carta de Correção armazenada não corresponde à chave informada";

// A sequence number's digits without leading zeros; empty when it is not a number.
std::string_view SequenceDigits(std::string_view sequence);

}  // namespace velnor
