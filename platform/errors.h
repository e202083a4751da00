#pragma once

#include <stdexcept>
#include <string>

namespace velnor {

// A text that does not convert to the number or date asked for.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file that cannot be read, written or created.
class EInOutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace velnor
