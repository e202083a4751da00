/*
 * Strips a sequence number's leading zeros, so "01" and "1" compare equal.
 */
#include "operations/stored_correction_letter.h"

namespace velnor {

std::string_view SequenceDigits(std::string_view sequence) {
  if (sequence.empty() || sequence.find_first_not_of("0123456789") != std::string_view::npos) return {};
  const std::size_t first = sequence.find_first_not_of('0');
  // "007" gives "7"; "000" gives "0", since empty means not a number.
  return first == std::string_view::npos ? std::string_view("0") : sequence.substr(first);
}

}  // namespace velnor
