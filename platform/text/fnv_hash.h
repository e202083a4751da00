#pragma once

// FNV-1a, 64 bits: a hash that stays the same from run to run.

#include <cstdint>
#include <functional>
#include <string_view>

namespace velnor::text {

// The hash of the bytes of `s`, each passed through `fold` first.
template <typename Fold = std::identity>
std::uint64_t Fnv1a(std::string_view s, Fold fold = {}) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : s) {
    hash ^= static_cast<unsigned char>(fold(c));
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace velnor::text
