#pragma once

// The proof that a signed NF-e read back from a file is the note a protocol
// authorised: its infNFe, canonicalised as the signer canonicalises it, hashes
// to its signature's DigestValue, its SignatureValue verifies with the
// certificate it carries, and that digest is the protocol's digVal.

#include <string>
#include <string_view>

namespace velnor {

// Empty when `document` (an NFe, or an nfeProc holding one) is so proven
// against `digVal`; otherwise the reason, in Portuguese.
std::string SignedNoteFault(std::string_view document, std::string_view digVal);
// The same for an nfeProc against the digVal of its own protocol.
std::string FiledNoteFault(std::string_view document);

}  // namespace velnor
