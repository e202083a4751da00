#pragma once

// The certificate store: a folder of PKCS #12 files (".pfx", ".p12"), each
// holding one certificate with its private key.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/tls/openssl_ptr.h"

namespace velnor {

struct CertificateStoreEntry {
  std::filesystem::path file;
  std::string pfxBytes;
  LoadedCertificate certificate;
};

// $XDG_DATA_HOME/velnor/certs ($HOME/.local/share when the variable is unset);
// empty without a home.
std::filesystem::path DefaultCertificateStoreFolder();

// The folder of a store name: an absolute path names itself, any other name
// ("My") the default folder.
std::filesystem::path CertificateStoreFolder(const std::string& storeName);

// The entries that open with the password or with none, in file-name order.
// A missing default folder is an empty store; a missing other folder gives none.
// A link at the folder's place counts as no folder, and links in it are skipped.
std::optional<std::vector<CertificateStoreEntry>> ReadCertificateStore(
    const std::string& storeName, const std::string& password);

}  // namespace velnor
