#pragma once

// The crypto back-end base: certificate loading from the facade's source, the
// certificate data, and refusals of every cryptographic operation.

#include <istream>
#include <memory>
#include <string>
#include <string_view>

#include "fiscal/http/tls/client_tls.h"
#include "transport/security/dados_certificado.h"
#include "transport/security/ssl_enums.h"

namespace velnor {

class TDFeSSL;

class TDFeSSLCryptClass {
 public:
  explicit TDFeSSLCryptClass(TDFeSSL& ADFeSSL);
  virtual ~TDFeSSLCryptClass();
  TDFeSSLCryptClass(const TDFeSSLCryptClass&) = delete;
  TDFeSSLCryptClass& operator=(const TDFeSSLCryptClass&) = delete;

  // The name messages end with ("TDFeSSLCryptClass", "TDFeWinCrypt", ...).
  virtual std::string ClassName() const;

  virtual void Clear();
  virtual std::string Versao();

  // Bytes of the digest of the whole stream or, with Assina, of its RSA
  // signature by the loaded key, most significant byte first.
  virtual std::string CalcHash(std::istream& AStream, TSSLDgst Digest, bool Assina);
  virtual bool ValidarHash(std::istream& AStream, TSSLDgst Digest, std::string_view Hash,
                           bool Assinado);
  virtual void DescarregarCertificado();
  // The serial number chosen, or empty.
  virtual std::string SelecionarCertificado();
  virtual void LerCertificadosStore();
  virtual bool CarregarCertificadoPublico(std::string_view DadosX509Base64);

  void CarregarCertificado();
  void CarregarCertificadoSeNecessario();

  TCertContext CertContextWinApi() { return GetCertContextWinApi(); }
  std::string CertPFXData() { return GetCertPFXData(); }
  bool CertificadoLido() const { return FpCertificadoLido; }
  std::string CertNumeroSerie();
  std::string CertIssuerName();
  std::string CertCertificadora();
  TDateTime CertDataVenc();
  std::string CertSubjectName();
  std::string CertRazaoSocial();
  std::string CertCNPJ();
  TSSLTipoCertificado CertTipo();
  TDadosCertificado& DadosCertificado() { return FpDadosCertificado; }
  TListaCertificados& ListaCertificados() { return FpListaCertificados; }

 protected:
  virtual TCertContext GetCertContextWinApi();
  virtual std::string GetCertPFXData();
  virtual void CarregarCertificadoDeArquivoPFX();
  virtual void CarregarCertificadoDeURLPFX();
  virtual void CarregarCertificadoDeDadosPFX();
  virtual void CarregarCertificadoDeNumeroSerie();
  virtual void PreencherDadosCertificado();

  // Raises "\"<operation>\" não suportado em: " + ClassName().
  [[noreturn]] void RaiseNotSupported(std::string_view operation) const;
  // Loads first when nothing is loaded and the data has no serial number.
  const TDadosCertificado& LoadedData();

  TDadosCertificado FpDadosCertificado;
  TListaCertificados FpListaCertificados;
  TDFeSSL& FpDFeSSL;
  bool FpCertificadoLido = false;
};

}  // namespace velnor
