#include "transport/security/certificate_store.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/text/string_basics.h"
#include "platform/user_data_folder.h"
#include "transport/security/pkcs12_reader.h"

namespace velnor {

namespace {

bool IsPkcs12File(const std::filesystem::path& path) {
  const std::string extension = path.extension().string();
  return text::SameTextAscii(extension, ".pfx") || text::SameTextAscii(extension, ".p12");
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::filesystem::path DefaultCertificateStoreFolder() { return UserDataFolder() / "certs"; }

std::filesystem::path CertificateStoreFolder(const std::string& storeName) {
  const std::filesystem::path named(storeName);
  return named.is_absolute() ? named : DefaultCertificateStoreFolder();
}

std::optional<std::vector<CertificateStoreEntry>> ReadCertificateStore(
    const std::string& storeName, const std::string& password) {
  const std::filesystem::path folder = CertificateStoreFolder(storeName);
  std::error_code ec;
  std::vector<CertificateStoreEntry> entries;
  if (!std::filesystem::is_directory(folder, ec)) {
    if (std::filesystem::path(storeName).is_absolute()) return std::nullopt;
    return entries;
  }
  std::vector<std::filesystem::path> files;
  for (const auto& item : std::filesystem::directory_iterator(folder, ec))
    if (item.is_regular_file(ec) && IsPkcs12File(item.path())) files.push_back(item.path());
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    CertificateStoreEntry entry;
    entry.file = file;
    entry.pfxBytes = ReadFile(file);
    if (ReadPkcs12(entry.pfxBytes, password, entry.certificate) != Pkcs12Result::kOk &&
        (password.empty() ||
         ReadPkcs12(entry.pfxBytes, "", entry.certificate) != Pkcs12Result::kOk))
      continue;
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace velnor
