#pragma once

// The exception of the report engine.

#include <stdexcept>
#include "platform/base/errors.h"

namespace velnor::report {

// A report that cannot be prepared or written; the message is Portuguese.
class EReportError : public EPlatformError {
 public:
  using EPlatformError::EPlatformError;
};

}  // namespace velnor::report
