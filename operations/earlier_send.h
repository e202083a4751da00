#pragma once

// A note the authority already holds (it answered "duplicate" for the note's
// own key) because an earlier run ended between sending and filing: its
// protocol is asked again and its authorised document made from the signed copy
// that run sent. That copy is kept aside from this run's until the note's
// answer is known.

#include <optional>
#include <string>
#include <string_view>

#include "transport/security/signed_note_proof.h"

namespace velnor {

class NfeEngine;

// The result the authority holds for the note.
struct EarlierSend {
  std::string status, protocol, reason;
  bool archived = false;  // the archive already holds the note's document
  std::string document;   // otherwise its document with the protocol, as a file holds it
  std::string filed;      // the archive's document, proven, when archived
  std::string digest;     // the digest (digVal) the protocol authorised
};

// Moves an earlier run's working copy of the key (key + "-nfe.xml") aside, as
// key + "-nfe-anterior-<n>.xml" with the first free n.
void KeepEarlierWorkingCopy(const std::string& xmlFolder, const std::string& key);
// Whether an earlier run signed the key and may have sent it: copies of it are
// kept aside, or the archive holds it.
bool SignedBefore(const std::string& xmlFolder, const std::string& key);
// Deletes the copies kept aside for the key.
void DropEarlierWorkingCopies(const std::string& xmlFolder, const std::string& key);
// Puts `document` in place as the working copy of the key, on the disk with
// every file written before it on the working folder's file system (one sync);
// raises EFileError when it cannot. A working copy in place is kept aside until
// the new one is in place, so a signed copy lies at every moment where recovery
// looks.
void ReplaceWorkingCopy(const std::string& document, const std::string& xmlFolder, const std::string& key);

// The signed note (its NFe element as written) of the first copy of `key` whose
// signature's digest is `digest`, proven (SignedNoteFault, under `trust`), among the copies
// kept aside, the working copy and the note filed in either archive folder
// (ReadFiledNoteCopies), each read as a stored document
// (operations/stored_document.h). Empty when none
// is; `anyCopy` then tells whether any signed copy was found.
std::string SignedCopyOfDigest(const std::string& xmlFolder, const std::string& key, const std::string& digest,
                               const NoteSignerTrust& trust, bool& anyCopy);

// The signed note (its NFe element as written) of the first copy of `key` that
// proves itself (SignedNoteFault against its own digest, under `trust`): the note filed in
// either archive folder first, then the copies kept aside and the working copy,
// each read as a stored document. Empty when none is; `filed` then tells
// whether it is the archive's.
std::string FirstSignedCopy(const std::string& xmlFolder, const std::string& key, const NoteSignerTrust& trust,
                            bool& filed);

// The document of `signedNote` with the protocol `protocol` of `key`, as a file
// holds it: the protocol asked again with the note loaded, its digest checked.
// Empty, with the reason in `why`, when it could not be made. Raises what the
// query raises.
std::string DocumentWithProtocol(NfeEngine& engine, const std::string& signedNote, const std::string& key,
                                 const std::string& protocol, std::string& why);

// "nenhuma cópia assinada da nota confere com o protocolo " + the protocol.
std::string NoSignedCopyText(std::string_view protocol);

// Asks the protocol of `key`. When the authority holds it as authorised
// (kAuthorisedUse) or denied (kRecoveredAsDenied), with a protocol that holds, the
// result; unless the archive already holds the note's authorised document, with
// the document built from the signed copy whose digest is the protocol's.
// nullopt otherwise, with the reason in `why` and the status queried in
// `queried` (0 when the query gave none). Writes no file of its own; raises what
// the query raises.
std::optional<EarlierSend> RecoverEarlierSend(NfeEngine& engine, const std::string& xmlFolder,
                                              const std::string& key, std::string& why, int& queried);

}  // namespace velnor
