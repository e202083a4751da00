#pragma once

// Exceptions of the fiscal-document framework. Their message is what reaches
// the return file and the message boxes.

#include <stdexcept>
#include <string>
#include <string_view>

namespace velnor {

// Base of the framework's exceptions.
class EKespException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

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
