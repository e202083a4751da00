#pragma once

#include <stdexcept>

namespace velnor::report {

// A report that cannot be prepared or written; the message is Portuguese.
class EReportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace velnor::report
