#pragma once

// A check, apart from the program's readers, that a filed note's digest matches its protocol.

#include <string>
#include <string_view>

namespace velnor::test {

// Empty when the nfeProc's note signature (nfeProc/NFe/ds:Signature) holds as
// its DigestValue the digVal of the nfeProc's protocol, else what differs.
// Read with XPath in the documents' namespaces, apart from the program's readers.
std::string FiledDigestMismatch(std::string_view nfeProc);

}  // namespace velnor::test
