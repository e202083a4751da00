#pragma once

// The OpenSSL back-end ("OpenSSL"): a PFX file or PFX bytes with their password.

#include <string>

#include "platform/tls/openssl_ptr.h"
#include "transport/security/dfe_ssl_crypt_class.h"

namespace velnor {

class TDFeOpenSSL : public TDFeSSLCryptClass {
 public:
  explicit TDFeOpenSSL(TDFeSSL& ADFeSSL);
  ~TDFeOpenSSL() override;

  std::string ClassName() const override { return "TDFeOpenSSL"; }
  void Clear() override;
  std::string Versao() override;
  std::string CalcHash(std::istream& AStream, TSSLDgst Digest, bool Assina) override;
  bool ValidarHash(std::istream& AStream, TSSLDgst Digest, std::string_view Hash,
                   bool Assinado) override;
  void DescarregarCertificado() override;
  bool CarregarCertificadoPublico(std::string_view DadosX509Base64) override;

  // The library's version text, as it reports it.
  std::string OpenSSLVersion();
  // The library is older than 1.1.0.
  bool OpenSSLOldVersion();

  X509* Certificado() const { return FCert.certificate.get(); }

 protected:
  TCertContext GetCertContextWinApi() override;
  void CarregarCertificadoDeDadosPFX() override;

 private:
  void ComputeVersion();
  const EVP_MD* DigestOf(TSSLDgst Digest) const;
  void FillData();

  LoadedCertificate FCert;  // FPrivKey and FCert, with the chain for the transport
  std::string FVersion;
  bool FOldVersion = false;
};

}  // namespace velnor
