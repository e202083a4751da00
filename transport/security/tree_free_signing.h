#pragma once

// Signing of a document that is written exactly as libxml2 writes a parsed
// document back (no self-closing elements, double quotes, namespace
// declarations first, only the escapes the library writes, no prefixes, no
// comments or processing instructions): the canonical form of the signed
// element and the new Signature are made from the text itself, and the
// Signature is put before the root's end tag. The result is byte for byte
// what parsing, signing in the tree and serialising give; any other document
// is left to the tree.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "transport/security/ssl_enums.h"

namespace velnor::xmlsign {

struct TextSigner {
  // Base64 of the digest of bytes; of their RSA signature; of the certificate.
  std::function<std::string(const std::string&)> digest;
  std::function<std::string(const std::string&)> sign;
  std::function<std::string()> certificate;
};

// `text`: the XML declaration first, no line breaks. `keepDeclaration`: the
// result starts with the UTF-8 declaration. Nothing when the text is not in
// that written form or asks for more than an enveloped signature of the root.
std::optional<std::string> SignWithoutTree(std::string_view text, bool keepDeclaration,
                                           std::string_view docElement, std::string_view infElement,
                                           std::string_view uri, std::string_view idSignature,
                                           TSSLDgst digest, const TextSigner& signer);

}  // namespace velnor::xmlsign
