#pragma once

// The versioned JSON form of a report layout. Reading refuses bad text and
// layouts of a newer major version with a Portuguese message; writing says
// version 1.1 only for a layout that uses what 1.0 did not have.

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/base/errors.h"
#include "platform/report/layout_resolver.h"
#include "platform/report/report_error.h"
#include "platform/report/report_model.h"

namespace velnor::report {

inline constexpr int kLayoutMajorVersion = 1;
inline constexpr int kLayoutMinorVersion = 1;

ReportLayout ReadLayoutJson(std::string_view text, const LayoutResolver& resolver = {});
std::string WriteLayoutJson(const ReportLayout& layout);

// A layout file, read as a file the user names (platform/files/named_file.h): one
// refused for where it stands (a link, another user's file in a folder others
// may write) raises EFileNotRead; a missing or unreadable file is an
// ELayoutError.
ReportLayout LoadLayoutFile(const std::string& fileName);
void SaveLayoutFile(const ReportLayout& layout, const std::string& fileName);

}  // namespace velnor::report
