/*
 * Loads the PKCS #12 files of one folder into memory as certificates with their keys. The store
 * name picks the folder, which is opened once; its files are then listed and read through that
 * descriptor. A file that cannot be read or opened is left out without failing the whole read.
 */
#include "transport/security/certificate_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "platform/base/file_faults.h"
#include "platform/base/user_data_folder.h"
#include "platform/files/file_descriptor.h"
#include "platform/files/files.h"
#include "platform/files/folder_listing.h"
#include "platform/text/string_basics.h"
#include "transport/security/pkcs12_reader.h"

namespace velnor {

namespace {

bool IsPkcs12File(const std::filesystem::path& path) {
  const std::string extension = path.extension().string();
  return text::SameTextAscii(extension, ".pfx") || text::SameTextAscii(extension, ".p12");
}

// The names of the PKCS #12 files of an open folder, in order.
std::vector<std::string> Pkcs12Names(int folder) {
  std::vector<std::string> names;
  // A folder that cannot be listed counts as having no files.
  for (std::string& name : ListFolderAt(folder).value_or(std::vector<std::string>{}))
    if (IsPkcs12File(name)) names.push_back(std::move(name));
  return names;
}

}  // namespace

std::filesystem::path DefaultCertificateStoreFolder() {
  const std::filesystem::path data = UserDataFolder();
  return data.empty() ? data : data / "certs";
}

std::filesystem::path CertificateStoreFolder(const std::string& storeName) {
  // An absolute path is used as it stands; a relative one such as "certs/a" falls back to the
  // default folder, just as "My" does.
  const std::filesystem::path named(storeName);
  return named.is_absolute() ? named : DefaultCertificateStoreFolder();
}

std::optional<std::vector<CertificateStoreEntry>> ReadCertificateStore(
    const std::string& storeName, const std::string& password) {
  const std::filesystem::path folder = CertificateStoreFolder(storeName);
  std::vector<CertificateStoreEntry> entries;
  // Neither the folder nor its files are taken through a link at their place.
  const FileDescriptor fd(folder.empty() ? -1
                                         : OpenAt(AT_FDCWD, folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) {
    // The caller can tell the cases apart: a folder named by absolute path gives no value, the
    // default one an empty list.
    if (std::filesystem::path(storeName).is_absolute()) return std::nullopt;
    return entries;
  }
  for (const std::string& name : Pkcs12Names(fd.get())) {
    std::optional<std::string> bytes = ReadRegularFileAt(fd.get(), name);
    if (!bytes) continue;
    CertificateStoreEntry entry;
    entry.file = folder / name;
    entry.pfxBytes = std::move(*bytes);
    // The given password is tried first, then the empty one. With an empty password the second try
    // would repeat the first, so the file is skipped at once.
    if (ReadPkcs12(entry.pfxBytes, password, entry.certificate) != Pkcs12Result::kOk &&
        (password.empty() ||
         ReadPkcs12(entry.pfxBytes, "", entry.certificate) != Pkcs12Result::kOk))
      continue;
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace velnor
