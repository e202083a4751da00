#pragma once

// State registration (IE) rules: one engine, each UF a configuration of length,
// position pattern and check-digit routines.

#include <string>
#include <string_view>

namespace velnor {

struct StateRegistrationCheck {
  std::string message;       // empty when valid
  std::string digit;         // the last check digit computed
  std::string registration;  // the registration as tested (BA and MT fill it on the left)
};

// `registration` already normalised (separators dropped, upper-cased, trimmed).
// `adjustLength` left-fills (or cuts) it to its UF's length; `showDigit` appends
// the computed digit to a check-digit failure.
StateRegistrationCheck CheckStateRegistration(std::string_view registration, std::string_view uf,
                                              bool adjustLength, bool showDigit);

}  // namespace velnor
