#pragma once

// An access key's check digit computed on the test's side: weights 2 to 9 from
// the rightmost digit, modulo 11, a remainder of 0 or 1 giving 0.

#include <string>
#include <string_view>

namespace velnor::test {

inline int AccessKeyCheckDigit(std::string_view digits43) {
  int sum = 0, weight = 2;
  for (auto it = digits43.rbegin(); it != digits43.rend(); ++it) {
    sum += (*it - '0') * weight;
    weight = weight == 9 ? 2 : weight + 1;
  }
  const int rest = sum % 11;
  return rest < 2 ? 0 : 11 - rest;
}

// The 43 digits followed by their check digit.
inline std::string WithCheckDigit(std::string_view digits43) {
  return std::string(digits43) + std::to_string(AccessKeyCheckDigit(digits43));
}

}  // namespace velnor::test
