#pragma once

// What an operation will need and costs most to get ready, started on threads
// of their own as soon as the operation knows it will need it: the
// certificate's decryption (operations that sign or call the authority), the
// note schema (the send), the printing library with its layouts and, when
// pages will be laid out, the font configuration (operations that print). The
// operation waits for none of it until it uses it, finds its own errors where
// it always did, and holds a BackgroundWorkScope so that nothing started runs
// past its end.

namespace velnor {

class MemTable;
struct SettingsScreenFields;

// The send: the certificate and the note schema as "VELNOR.INI" (and, where it
// is silent, the settings screen's fields) set them up now.
void PrepareSendInBackground(const SettingsScreenFields& screen);

// The certificate alone, for the operations that call the authority.
void PrepareCertificateInBackground(const SettingsScreenFields& screen);

// The printing library and its layouts; the font configuration too when
// `pagesLaidOut`.
void PreparePrintingInBackground(bool pagesLaidOut);

// True when a staged note is printed, or when every note's pages are made for
// the e-mail or the archive.
bool StagedPagesWillBeLaidOut(MemTable& notes);

}  // namespace velnor
