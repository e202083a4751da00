/*
 * Reads PEM files into OpenSSL objects and sets a server's certificate, chain and key on a TLS
 * context. Files are loaded whole into memory and parsed from there, and unusable content raises
 * std::runtime_error with the path.
 */
#include "tools/server_credentials.h"

#include <openssl/err.h>
#include <openssl/pem.h>

#include <stdexcept>

#include "platform/files/named_file.h"

namespace velnor::tools {
namespace {

// The file's bytes in a memory BIO, kept with them.
struct Memory {
  // A memory BIO does not copy, so the bytes must outlive it; the member order destroys the BIO
  // first.
  explicit Memory(const std::string& path) : bytes(ReadNamedFile(path).value_or("")) {
    if (bytes.empty()) throw std::runtime_error("arquivo não encontrado ou vazio: " + path);
    bio.reset(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
  }
  std::string bytes;
  BioPtr bio;
};

}  // namespace

std::vector<X509Ptr> CertificatesOfFile(const std::string& path) {
  const Memory file(path);
  std::vector<X509Ptr> certificates;
  while (X509* certificate = PEM_read_bio_X509(file.bio.get(), nullptr, nullptr, nullptr))
    certificates.emplace_back(certificate);
  // The loop ends on a failed read, which queues an error that a later SSL call could report as
  // its own.
  ERR_clear_error();
  if (certificates.empty()) throw std::runtime_error("nenhum certificado em " + path);
  return certificates;
}

void UseServerCredentials(SSL_CTX* context, const std::string& certificateFile, const std::string& keyFile) {
  const std::vector<X509Ptr> chain = CertificatesOfFile(certificateFile);
  const Memory keyPem(keyFile);
  const EvpPkeyPtr key(PEM_read_bio_PrivateKey(keyPem.bio.get(), nullptr, nullptr, nullptr));
  // The certificate goes first because OpenSSL checks the key against it. The file must therefore
  // start with the server's own certificate.
  if (!key || SSL_CTX_use_certificate(context, chain.front().get()) != 1 ||
      SSL_CTX_use_PrivateKey(context, key.get()) != 1)
    throw std::runtime_error("certificado ou chave inválidos: " + certificateFile + ", " + keyFile);
  for (std::size_t i = 1; i < chain.size(); ++i) SSL_CTX_add1_chain_cert(context, chain[i].get());
  ERR_clear_error();
}

}  // namespace velnor::tools
