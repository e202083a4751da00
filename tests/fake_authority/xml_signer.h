#pragma once

// Enveloped XML signatures made with libxmlsec1, the way the authorities want
// them (C14N, RSA-SHA1, SHA-1, the certificate in KeyInfo): the tests' own
// signer, independent of the program's.

#include <filesystem>
#include <string>

namespace velnor::test {

// Signs the element `infName` (found by its Id) of the document `xml`, whose
// root holds it; the Signature is appended to the root. Returns the root
// element's XML without a declaration.
std::string SignXml(const std::string& xml, const std::string& infName, const std::filesystem::path& key,
                    const std::filesystem::path& certificate);

// With the test company's key and certificate.
std::string SignAsCompany(const std::string& xml, const std::string& infName);

}  // namespace velnor::test
