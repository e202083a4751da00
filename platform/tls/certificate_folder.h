#pragma once

// The certificates of a folder of roots and intermediates (the "ICP-Brasil"
// folder beside the program): PEM files, one or more certificates each, or DER
// files, any names, not in subfolders. The folder is the installation's own:
// it is opened without following a link at its name, and a link in it, or a
// file of anyone but root, the running user and the owner of the folder that
// holds it, is left out; either is told (platform/base/warnings.h).

#include <openssl/x509_vfy.h>

#include <string>

namespace velnor {

// Adds every certificate of the folder's files to the store; files that hold
// none are passed over.
void AddFolderCertificates(X509_STORE* store, const std::string& folder);

}  // namespace velnor
