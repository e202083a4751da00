#pragma once

// Exceptions of the fiscal-document framework. Their message is what reaches
// the return file and the message boxes.

#include <string>
#include <string_view>

#include "fiscal/base/kesp_exception.h"

namespace velnor {

class EKespDFeException : public EKespException {
 public:
  // The message passes through PassTextThrough.
  explicit EKespDFeException(std::string_view msg);
  // The message as given (the original "CreateDef"); `dummy` is ignored.
  EKespDFeException(std::string_view msg, int dummy);
};

// Raised by the NF-e classes: the component, its documents, web services and configuration.
class EKespNFeException : public EKespDFeException {
 public:
  using EKespDFeException::EKespDFeException;
};

// A certificate without its private key.
class EKespDFeExceptionNoPrivateKey : public EKespDFeException {
 public:
  using EKespDFeException::EKespDFeException;
};

}  // namespace velnor
