/*
 * Loads the certificates found directly in a folder into an OpenSSL store, telling PEM from DER by
 * content. A missing folder or unreadable file adds nothing and raises no error to the caller.
 */
#include "platform/certificate_folder.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <filesystem>
#include <optional>

#include "platform/files.h"
#include "platform/openssl_ptr.h"

namespace velnor {
namespace {

// Frees the entries along with the stack, including the certificates they hold.
void FreeInfoStack(STACK_OF(X509_INFO) * stack) { sk_X509_INFO_pop_free(stack, X509_INFO_free); }
using X509InfoStackPtr = std::unique_ptr<STACK_OF(X509_INFO), OpenSslDeleter<FreeInfoStack>>;

void AddCertificatesOfFile(X509_STORE* store, const std::filesystem::path& file) {
  const std::optional<std::string> bytes = ReadFileBytes(file);
  if (!bytes || bytes->empty()) return;
  if (bytes->find("-----BEGIN") != std::string::npos) {
    BioPtr bio(BIO_new_mem_buf(bytes->data(), static_cast<int>(bytes->size())));
    X509InfoStackPtr infos(PEM_X509_INFO_read_bio(bio.get(), nullptr, nullptr, nullptr));
    // The stack is null when parsing fails, and an entry for a key or a revocation list may carry
    // no certificate. The store takes its own reference, so freeing the stack afterwards is right.
    for (int i = 0; infos && i < sk_X509_INFO_num(infos.get()); ++i)
      if (X509* certificate = sk_X509_INFO_value(infos.get(), i)->x509) X509_STORE_add_cert(store, certificate);
  } else {
    // d2i_X509 advances the pointer it is given, hence the separate variable.
    const auto* data = reinterpret_cast<const unsigned char*>(bytes->data());
    X509Ptr certificate(d2i_X509(nullptr, &data, static_cast<long>(bytes->size())));
    if (certificate) X509_STORE_add_cert(store, certificate.get());
  }
}

}  // namespace

void AddFolderCertificates(X509_STORE* store, const std::string& folder) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code kind;
    if (!it->is_regular_file(kind)) continue;
    try {
      AddCertificatesOfFile(store, it->path());
    } catch (const std::exception&) {
      // A file that cannot be read adds nothing.
    }
  }
  // Failed parses leave entries in OpenSSL's error queue for this thread; later calls would
  // otherwise find them.
  ERR_clear_error();
}

}  // namespace velnor
