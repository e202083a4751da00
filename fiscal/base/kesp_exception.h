#pragma once

// The root of the exceptions of every layer above the platform: the fiscal
// framework, the documents, the transport and the program's own. Their message
// is what reaches the return file and the message boxes.

#include <stdexcept>

namespace velnor {

class EKespException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace velnor
