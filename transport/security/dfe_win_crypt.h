#pragma once

// The store back-end ("WinCrypt", the default): certificates of the store folder
// and of the PKCS #11 tokens the settings name, chosen by serial number, or
// imported from PFX bytes; signing with OpenSSL (on the token for a token key).

#include <functional>
#include <string>

#include "platform/tls/openssl_ptr.h"
#include "transport/security/dfe_ssl_crypt_class.h"
#include "transport/security/pkcs11_tokens.h"

namespace velnor {

class TDFeWinCrypt : public TDFeSSLCryptClass {
 public:
  explicit TDFeWinCrypt(TDFeSSL& ADFeSSL);
  ~TDFeWinCrypt() override;

  std::string ClassName() const override { return "TDFeWinCrypt"; }
  std::string Versao() override;
  std::string CalcHash(std::istream& AStream, TSSLDgst Digest, bool Assina) override;
  bool ValidarHash(std::istream& AStream, TSSLDgst Digest, std::string_view Hash,
                   bool Assinado) override;
  void DescarregarCertificado() override;
  std::string SelecionarCertificado() override;
  void LerCertificadosStore() override;
  bool CarregarCertificadoPublico(std::string_view DadosX509Base64) override;

  // The loaded certificate; null when none.
  X509* Certificado() const { return FpCertificado.certificate.get(); }

 protected:
  // Whether the loaded certificate's key lives on a token.
  bool ChaveEmToken() const { return FpTokenObject != nullptr; }
  // Gives the password to the token of a loaded token certificate as its PIN,
  // once per run and serial number; a wrong or blocked PIN empties the
  // facade's password and raises.
  void DefinirPINSeNecessario();
  // The serial number of the store certificate the user chooses in a list
  // with this title and prompt; empty when none is chosen.
  std::string EscolherCertificadoDaStore(const std::string& caption, const std::string& prompt);

  TCertContext GetCertContextWinApi() override;
  std::string GetCertPFXData() override;
  void CarregarCertificadoDeDadosPFX() override;
  void CarregarCertificadoDeNumeroSerie() override;
  void PreencherDadosCertificado() override;

 private:
  // The digest of `Digest`, refusing RIPEMD-160 and those OpenSSL lacks.
  const EVP_MD* DigestOf(TSSLDgst Digest) const;
  [[noreturn]] void RaiseStoreError() const;
  // Every certificate of the folder and of the tokens, in that order.
  void ForEachStoreCertificate(const std::function<void(X509*)>& visit);
  // The password as the token's PIN; wrong and blocked PINs always raise,
  // other failures only with RaiseOthers.
  void DefinirPIN(const std::string& PIN, bool RaiseOthers);
  // The private key, fetched from the token on first use; null when none.
  EVP_PKEY* ChavePrivada();

  LoadedCertificate FpCertificado;
  // The token of the loaded certificate; null for one of the folder or a PFX.
  PKCS11_slot_st* FpTokenSlot = nullptr;
  PKCS11_cert_st* FpTokenObject = nullptr;
  unsigned long FpTokenKeyError = 0;
  std::string FpPFXData;
};

}  // namespace velnor
