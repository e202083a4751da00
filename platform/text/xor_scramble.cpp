/*
 * Scrambles a string byte by byte against a repeating key, keeping its length.
 */
#include "platform/text/xor_scramble.h"

namespace velnor {

std::string XorScrambleWithKey(std::string_view data, std::string_view key) {
  std::string out(data);
  if (data.empty() || key.empty()) return out;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const char k = key[i % key.size()];
    // Equal bytes would XOR to zero.
    if (out[i] != k) out[i] = static_cast<char>(out[i] ^ k);
  }
  return out;
}

}  // namespace velnor
