#pragma once

// The versioned JSON form of a report layout. Reading refuses bad text and
// layouts of a newer major version with a Portuguese message.

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/errors.h"
#include "platform/report/report_model.h"

namespace velnor::report {

inline constexpr int kLayoutMajorVersion = 1;
inline constexpr int kLayoutMinorVersion = 0;

class ELayoutError : public EPlatformError {
 public:
  using EPlatformError::EPlatformError;
};

ReportLayout ReadLayoutJson(std::string_view text);
std::string WriteLayoutJson(const ReportLayout& layout);

// A layout file; a missing or unreadable file is an ELayoutError.
ReportLayout LoadLayoutFile(const std::string& fileName);
void SaveLayoutFile(const ReportLayout& layout, const std::string& fileName);

}  // namespace velnor::report
