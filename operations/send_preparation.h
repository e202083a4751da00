#pragma once

// What the send's first note will need and costs most to get ready, started on
// threads of their own before the input is read: the certificate's decryption,
// the note schema and the printing library with its fonts and layouts.

namespace velnor {

// Starts the work as "VELNOR.INI" sets it up now; the send waits for none of
// it until it needs it, and finds its own errors where it always did.
void PrepareSendInBackground();

}  // namespace velnor
