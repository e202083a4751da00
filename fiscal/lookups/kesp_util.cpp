/*
 * Passes each call on to a shared utility function, adding only argument types and order of its
 * own.
 */
#include "fiscal/lookups/kesp_util.h"

#include "fiscal/files/file_utils.h"
#include "platform/text/text_utils.h"
#include "platform/time/date_time_text.h"

namespace velnor::KespUtil {

// The qualifier picks the outer namespace's function; without it this one would call itself
// endlessly.
std::string KeepDigitsOnly(std::string_view text) { return velnor::KeepDigitsOnly(text); }

std::string PadLeftWithZeros(std::string_view text, std::uint8_t width) {
  return PadLeftWithZerosKeepLong(text, width);
}

std::string FormatDate(TDateTime dateTime, std::string_view mask) {
  return FormatDateWithSlashes(mask, dateTime);
}

bool CopyFileTo(std::string_view source, std::string_view target, bool failIfExists) {
  return velnor::CopyFileTo(source, target, failIfExists);
}

}  // namespace velnor::KespUtil
