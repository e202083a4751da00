#pragma once

// Text routines of the shell. "Blank" is the space character alone; tabs and
// other white space are ordinary characters.

#include <cstdint>
#include <string>
#include <string_view>

namespace velnor {

// Without trailing blanks.
std::string TrimRightBlanks(std::string_view text);
// Without trailing and leading blanks; inner blanks stay.
std::string TrimBlanks(std::string_view text);
// True for a text that is empty after TrimRightBlanks or is an empty date mask
// "  /  /".
bool IsBlankDate(std::string_view text);
// The decimal text of n, filled with "0" on the left up to `width`; a longer text
// stays whole and a minus sign counts as a character (-5 at width 3 is "0-5").
std::string FormatIntegerWithLeadingZeros(std::int64_t n, int width);
// `text` repeated `count` times; empty for a count of 0 or less.
std::string ReplicateText(std::string_view text, int count);
// The characters "0" to "9" of the text, in order.
std::string StripNonDigits(std::string_view text);

}  // namespace velnor
