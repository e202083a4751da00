#include "platform/tls/certificate_folder.h"

#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "platform/base/file_faults.h"
#include "platform/base/warnings.h"
#include "platform/files/file_descriptor.h"
#include "platform/files/folder_listing.h"
#include "platform/tls/openssl_ptr.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;

void FreeInfoStack(STACK_OF(X509_INFO) * stack) { sk_X509_INFO_pop_free(stack, X509_INFO_free); }
using X509InfoStackPtr = std::unique_ptr<STACK_OF(X509_INFO), OpenSslDeleter<FreeInfoStack>>;

constexpr std::size_t kCertificateFileLimit = std::size_t{16} << 20;

void AddCertificatesOfBytes(X509_STORE* store, const std::string& bytes) {
  if (bytes.empty()) return;
  if (bytes.find("-----BEGIN") != std::string::npos) {
    BioPtr bio(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
    X509InfoStackPtr infos(PEM_X509_INFO_read_bio(bio.get(), nullptr, nullptr, nullptr));
    for (int i = 0; infos && i < sk_X509_INFO_num(infos.get()); ++i)
      if (X509* certificate = sk_X509_INFO_value(infos.get(), i)->x509) X509_STORE_add_cert(store, certificate);
  } else {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    X509Ptr certificate(d2i_X509(nullptr, &data, static_cast<long>(bytes.size())));
    if (certificate) X509_STORE_add_cert(store, certificate.get());
  }
}

// The bytes of the certificate file `name` of the folder; nullopt for what is
// no regular file (a subfolder), and for a link or a file of someone other
// than `installers` (root, the running user and the installation's owner),
// which are told.
std::optional<std::string> CertificateBytes(int folder, const fs::path& shownFolder, const std::string& name,
                                            const std::vector<uid_t>& installers) {
  const std::string shown = (shownFolder / name).native();
  const auto refuse = [&shown](const std::string& why) {
    LogWarning("O certificado \"" + shown + "\" " + why);
    return std::nullopt;
  };
  FileDescriptor fd(OpenAt(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    struct stat found {};
    if (::fstatat(folder, name.c_str(), &found, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(found.st_mode))
      return refuse("é um link simbólico e não foi lido: a pasta das autoridades só confia nos arquivos da "
                    "instalação");
    return std::nullopt;
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  if (std::find(installers.begin(), installers.end(), info.st_uid) == installers.end())
    return refuse("é de outro usuário e não foi lido: a pasta das autoridades só confia nos arquivos da "
                  "instalação");
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
    if (bytes.size() > kCertificateFileLimit)
      return refuse("tem mais de " + std::to_string(kCertificateFileLimit >> 20) + " MiB e não foi lido");
  }
  return bytes;
}

}  // namespace

void AddFolderCertificates(X509_STORE* store, const std::string& folder) {
  // The installation's folder is taken as named; the folder of roots is opened
  // in it without following a link at its name.
  fs::path named = fs::path(folder).lexically_normal();
  if (!named.has_filename()) named = named.parent_path();
  const fs::path above = named.parent_path().empty() ? fs::path(".") : named.parent_path();
  const FileDescriptor installation(OpenAt(AT_FDCWD, above.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
  if (installation.get() < 0) return;
  const FileDescriptor roots(OpenAt(installation.get(), named.filename().c_str(),
                                    O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (roots.get() < 0) {
    struct stat found {};
    if (::fstatat(installation.get(), named.filename().c_str(), &found, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(found.st_mode))
      LogWarning("A pasta \"" + named.native() + "\" é um link simbólico e não foi usada");
    return;
  }
  // Whoever owns the installation's folder may replace the folder of roots
  // whole: that user's files count as the installation's too.
  std::vector<uid_t> installers{0, ::geteuid()};
  struct stat owner {};
  if (::fstat(installation.get(), &owner) == 0) installers.push_back(owner.st_uid);
  // A folder another user may write could hold anyone's roots: not used, as a link is not.
  struct stat rootsInfo {};
  if (::fstat(roots.get(), &rootsInfo) != 0) return;
  if (std::find(installers.begin(), installers.end(), rootsInfo.st_uid) == installers.end()) {
    LogWarning("A pasta \"" + named.native() + "\" é de outro usuário e não foi usada");
    return;
  }
  if ((rootsInfo.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    LogWarning("A pasta \"" + named.native() + "\" pode ser gravada por outros usuários e não foi usada");
    return;
  }
  for (const std::string& name : ListFolderAt(roots.get()).value_or(std::vector<std::string>{}))
    if (const std::optional<std::string> bytes = CertificateBytes(roots.get(), named, name, installers))
      AddCertificatesOfBytes(store, *bytes);
  ERR_clear_error();
}

}  // namespace velnor
