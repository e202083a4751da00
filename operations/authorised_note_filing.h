#pragma once

// The archive's "NFe" shelf holds, for each key, only the authorised document of
// that note: an nfeProc whose protocol authorises it (100 or 150) under its own
// key, its digest (digVal) that of the note's signature. Filing writes the
// document beside its place and renames it in.

#include <string>
#include <string_view>

#include "platform/files/files.h"

namespace velnor {

class RunContext;

// Empty when `document` is such an nfeProc of `key`, else the reason in Portuguese.
std::string ProtocolledNoteFault(std::string_view document, std::string_view key);

// Where a document to file comes from: composed by this run of its own
// writing (the note it signed and the protocol as its reading of the answer
// wrote it), or from outside (a copy read back from a folder, stored files).
enum class DocumentOrigin { OwnWriting, Outside };

// Files the authorised document of `key` as its shelf's key + "-ProcNFE.xml".
// A document that is not the note's protocolled nfeProc is not filed: it
// raises with the reason, as does a write that fails. A file found there that
// was not the note's document is replaced, and the log says so. Gives the
// document's plain form (xml::PlainXml), written in the checks' reading, for
// its print to take; empty when that reading could not write it. A document
// from outside is read only by the XML parser. With Sync::kByCaller the
// filing is left for the caller to sync (SyncFiledNote, or any sync of the
// archive's file system) before anything reports it.
std::string FileAuthorisedNote(const RunContext& run, const std::string& document, std::string_view key,
                               DocumentOrigin origin, Sync sync = Sync::kNow);

// Syncs the file system of the shelf `key` is filed on. Raises EFileError when it cannot.
void SyncFiledNote(std::string_view key);

// The reason line of a note authorised and not filed: the authority's reason,
// then why the note is not on file ("Autorizado o uso da NF-e, mas não
// arquivada: <why>").
std::string NotFiledReasonLine(std::string_view reason, std::string_view why);

}  // namespace velnor
