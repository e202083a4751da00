#pragma once

// The printing library's two routines beside the main form's printer
// (see shell/printing_library.h).

#include <string>

namespace velnor {

class TKespNFe;

// The NF-e DANFE's built-in layout and, with `fonts`, the font configuration.
void PrepareFirstPrint(bool fonts);
// Previews a received note with a DANFE component of its own; raises on failure.
void PreviewReceivedNote(TKespNFe& nfe, const std::string& xml);

}  // namespace velnor
