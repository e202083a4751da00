#pragma once

// The web-service address tables compiled into the program, found by resource
// name with letter case ignored.

#include <stdexcept>
#include <string_view>

#include "fiscal/base/kesp_exception.h"

namespace velnor {

// A resource the program does not hold.
class EResNotFound : public EKespException {
 public:
  using EKespException::EKespException;
};

// The INI text of the table; raises EResNotFound "Recurso <name> não encontrado"
// for a name without one.
std::string_view BuiltInServicesText(std::string_view resourceName);

}  // namespace velnor
