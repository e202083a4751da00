#pragma once

// The XOR scrambling of stored passwords.

#include <string>
#include <string_view>

namespace velnor {

// Byte n of the data XOR key byte n (the key repeating), except that a byte equal
// to its key byte stays. Applied twice with the same key it gives back any data
// without zero bytes. Stored passwords depend on these exact bytes.
std::string XorScrambleWithKey(std::string_view data, std::string_view key);

}  // namespace velnor
