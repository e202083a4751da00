#include "tools/server_credentials.h"

#include <openssl/err.h>
#include <openssl/pem.h>

#include <stdexcept>

#include "platform/named_file.h"

namespace velnor::tools {
namespace {

struct BioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};

std::string Bytes(const std::string& path) {
  const std::optional<std::string> bytes = ReadNamedFile(path);
  if (!bytes) throw std::runtime_error("arquivo não encontrado: " + path);
  return *bytes;
}

std::unique_ptr<BIO, BioFree> Memory(const std::string& bytes) {
  return std::unique_ptr<BIO, BioFree>(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
}

}  // namespace

std::vector<Certificate> CertificatesOfFile(const std::string& path) {
  const std::string bytes = Bytes(path);
  const auto bio = Memory(bytes);
  std::vector<Certificate> certificates;
  while (X509* certificate = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr))
    certificates.emplace_back(certificate);
  ERR_clear_error();
  if (certificates.empty()) throw std::runtime_error("nenhum certificado em " + path);
  return certificates;
}

void UseServerCredentials(SSL_CTX* context, const std::string& certificateFile, const std::string& keyFile) {
  std::vector<Certificate> chain = CertificatesOfFile(certificateFile);
  const std::string keyBytes = Bytes(keyFile);
  const std::unique_ptr<EVP_PKEY, KeyFree> key(
      PEM_read_bio_PrivateKey(Memory(keyBytes).get(), nullptr, nullptr, nullptr));
  if (!key || SSL_CTX_use_certificate(context, chain.front().get()) != 1 ||
      SSL_CTX_use_PrivateKey(context, key.get()) != 1)
    throw std::runtime_error("certificado ou chave inválidos: " + certificateFile + ", " + keyFile);
  for (std::size_t i = 1; i < chain.size(); ++i) SSL_CTX_add1_chain_cert(context, chain[i].get());
  ERR_clear_error();
}

}  // namespace velnor::tools
