#pragma once

// Failures of the integrator: of one command's file exchange, and of the
// component that builds and sends the commands. Both carry the message.

#include "nfe/dfe/kesp_exceptions.h"

namespace velnor {

class EComandoIntegradorException : public EKespException {
 public:
  using EKespException::EKespException;
};

class EIntegradorException : public EKespException {
 public:
  using EKespException::EKespException;
};

}  // namespace velnor
