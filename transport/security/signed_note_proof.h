#pragma once

// The proof that a signed NF-e read back from a file is the note a protocol
// authorised: its infNFe, canonicalised as the signer canonicalises it, hashes
// to its signature's DigestValue, its SignatureValue verifies with the
// certificate it carries, that certificate is one the program trusts for the
// note, and that digest is the protocol's digVal.

#include <memory>
#include <string>
#include <string_view>

#include <openssl/x509_vfy.h>

namespace velnor {

class TDFeSSL;

// What a note's certificate must be: one that chains, at the note's emission
// time, to a root of the authorities' folder (roots and intermediates, the
// "ICP-Brasil" folder beside the program) and carries the issuer's CNPJ root
// (its first eight digits) or CPF; or the certificate the run signs with.
struct NoteSignerTrust {
  std::shared_ptr<X509_STORE> roots;  // the folder's certificates
  std::string ownCertificate;         // Base64 DER; empty when the run has none loaded
};

// The trust of a run: the authorities' folder beside the program and the
// certificate `ssl` has loaded, if any.
NoteSignerTrust RunNoteSignerTrust(TDFeSSL& ssl);
// The trust of the certificates of `folder` alone.
NoteSignerTrust FolderNoteSignerTrust(const std::string& folder, std::string ownCertificate = {});

// Empty when `document` (an NFe, or an nfeProc holding one) is so proven
// against `digVal`; otherwise the reason, in Portuguese.
std::string SignedNoteFault(std::string_view document, std::string_view digVal, const NoteSignerTrust& trust);
// The same for an nfeProc against the digVal of its own protocol.
std::string FiledNoteFault(std::string_view document, const NoteSignerTrust& trust);

}  // namespace velnor
