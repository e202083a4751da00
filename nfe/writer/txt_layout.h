#pragma once

// The TXT layout of the NF-e that the element writer fills while the NF-e
// writer writes the XML, when the writer is asked for TXT output too.

#include <string>
#include <string_view>

namespace velnor {

// The layout lines of the version "1.10", "2.00", "3.10" or "4.00" (compared
// exactly), each upper-cased (letters a-z only) and followed by LF then CR;
// an empty text for any other version.
std::string BuildTxtLayout(std::string_view version);

}  // namespace velnor
