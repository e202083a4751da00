#pragma once

// What the send's first note will need and costs most to get ready, started on
// threads of their own: the certificate's decryption and the note schema before
// the input is read, the printing library with its layouts (and the fonts when
// pages will be laid out) once the notes are staged. The send waits for none of
// it until it needs it, and finds its own errors where it always did.

namespace velnor {

class MemTable;
struct SettingsScreenFields;

// Starts the work as "VELNOR.INI" (and, where it is silent, the settings
// screen's fields) set it up now.
void PrepareSendInBackground(const SettingsScreenFields& screen);

// Starts the printing library's preparation; the font configuration too when a
// staged note is printed, or when notes go out or are filed as PDF.
void PreparePrintingInBackground(MemTable& notes);

}  // namespace velnor
