#pragma once

// Text as lines, and text in the platform's encodings: Windows-1252, or UTF-8
// after a byte-order mark.

#include <string>
#include <string_view>
#include <vector>

namespace velnor {

// Lines split at CR LF, LF or CR; a final line break adds no empty line.
std::vector<std::string> SplitLines(std::string_view text);

// Every line followed by CR LF.
std::string JoinLines(const std::vector<std::string>& lines);

// UTF-8 without its mark when the bytes start with a UTF-8 byte-order mark,
// otherwise the bytes read as Windows-1252.
std::string DecodeTextBytes(std::string_view bytes);
bool HasUtf8ByteOrderMark(std::string_view bytes);

}  // namespace velnor
