#pragma once

// Every text one byte away from a given one, for tests of damaged input.

#include <span>
#include <string>

namespace velnor::test {

// Every text one byte away from `text`, given to `check`: each byte dropped,
// and each of `inserts` put before each byte, after the last, and in place of
// each byte.
template <typename Check>
void ForEachOneByteChange(const std::string& text, std::span<const std::string> inserts, Check check) {
  for (std::size_t at = 0; at <= text.size(); ++at) {
    if (at < text.size()) check(text.substr(0, at) + text.substr(at + 1));
    for (const std::string& insert : inserts) {
      check(text.substr(0, at) + insert + text.substr(at));
      if (at < text.size()) check(text.substr(0, at) + insert + text.substr(at + 1));
    }
  }
}

}  // namespace velnor::test
