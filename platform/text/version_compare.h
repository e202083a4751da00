#pragma once

// Comparing two version texts part by part.

#include <string_view>

namespace velnor {

// Compares version texts part by part (parts split at `separator`, all-digit parts
// as nine-digit numbers, an empty part as zero). 0 when equal after trimming;
// otherwise a sum of +/- 10^(n - i) over the differing parts i of n: positive when
// `first` is newer, its size telling where they differ ("1.0.10" vs "1.0.9" gives
// 1, "2.0" vs "10.0" gives -10).
double CompareVersionTexts(std::string_view first, std::string_view second, char separator);

}  // namespace velnor
