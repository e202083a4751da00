#pragma once

// The exceptions of the report engine and of its layouts.

#include <stdexcept>
#include "platform/base/errors.h"

namespace velnor::report {

// A report that cannot be prepared or written; the message is Portuguese.
class EReportError : public EPlatformError {
 public:
  using EPlatformError::EPlatformError;
};

// A layout whose text cannot be read; the message is Portuguese.
class ELayoutError : public EPlatformError {
 public:
  using EPlatformError::EPlatformError;
};

}  // namespace velnor::report
