#pragma once

// The few library utilities the main form and the received-documents window reach
// through one entry.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/time/datetime.h"

namespace velnor::KespUtil {

std::string KeepDigitsOnly(std::string_view text);
// Zeros in front up to the width; a longer text comes back unchanged.
std::string PadLeftWithZeros(std::string_view text, std::uint8_t width);
// The date part with "/" separators; "DD/MM/YYYY" when the mask is empty.
std::string FormatDate(TDateTime dateTime, std::string_view mask = "");
bool CopyFileTo(std::string_view source, std::string_view target, bool failIfExists);

}  // namespace velnor::KespUtil
