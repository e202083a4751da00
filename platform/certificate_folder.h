#pragma once

// The certificates of a folder of roots and intermediates (the "ICP-Brasil"
// folder beside the program): PEM files, one or more certificates each, or DER
// files, any names, not in subfolders.

#include <openssl/x509_vfy.h>

#include <string>

namespace velnor {

// Adds every certificate of the folder's files to the store; files that hold
// none are passed over.
void AddFolderCertificates(X509_STORE* store, const std::string& folder);

}  // namespace velnor
