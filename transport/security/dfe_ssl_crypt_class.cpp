/*
 * Gives the crypto back-end its fallback behaviour: cryptographic and store operations raise,
 * while the certificate getters load on demand. Each getter goes through LoadedData, which may run
 * CarregarCertificado; that picks the source, calls the matching virtual loader, then
 * PreencherDadosCertificado. FpCertificadoLido is set only after all of this succeeds.
 */
#include "transport/security/dfe_ssl_crypt_class.h"

#include "nfe/dfe/kesp_exceptions.h"
#include "platform/base/errors.h"
#include "platform/base/file_faults.h"

namespace velnor {

TDFeSSLCryptClass::TDFeSSLCryptClass(TDFeSSL& ADFeSSL) : FpDFeSSL(ADFeSSL) {}

TDFeSSLCryptClass::~TDFeSSLCryptClass() = default;

std::string TDFeSSLCryptClass::ClassName() const { return "TDFeSSLCryptClass"; }

void TDFeSSLCryptClass::Clear() {
  FpDadosCertificado.Clear();
  FpListaCertificados.Clear();
}

std::string TDFeSSLCryptClass::Versao() { return {}; }

// ClassName is virtual, so the message names the descendant that lacks the operation.
void TDFeSSLCryptClass::RaiseNotSupported(std::string_view operation) const {
  throw EKespDFeException("\"" + std::string(operation) + "\" não suportado em: " + ClassName());
}

std::string TDFeSSLCryptClass::CalcHash(std::istream&, TSSLDgst, bool) {
  RaiseNotSupported("CalcHash");
}

bool TDFeSSLCryptClass::ValidarHash(std::istream&, TSSLDgst, std::string_view, bool) {
  RaiseNotSupported("ValidarHash");
}

// Clear alone leaves FpCertificadoLido as it was. CarregarCertificado calls this before loading
// and again on failure, so an override must cope with nothing being loaded.
void TDFeSSLCryptClass::DescarregarCertificado() {
  Clear();
  FpCertificadoLido = false;
}

std::string TDFeSSLCryptClass::SelecionarCertificado() {
  RaiseNotSupported("SelecionarCertificado");
}

void TDFeSSLCryptClass::LerCertificadosStore() { RaiseNotSupported("LerCertificadosStore"); }

bool TDFeSSLCryptClass::CarregarCertificadoPublico(std::string_view) {
  RaiseNotSupported("CarregarCertificadoPublico");
}

TCertContext TDFeSSLCryptClass::GetCertContextWinApi() { return {}; }

// File and URL sources end here too. For a cached file, only EKespDFeException leads to a new
// download; other exceptions propagate.
void TDFeSSLCryptClass::CarregarCertificadoDeDadosPFX() {
  throw EKespDFeException("\"CarregarCertificadoDeDadosPFX\" não implementado em: " +
                          ClassName());
}

void TDFeSSLCryptClass::CarregarCertificadoDeNumeroSerie() {
  RaiseNotSupported("CarregarCertificadoDeNumeroSerie");
}

// An override must be repeatable: a URL load that replaces an expiring cached file can call it
// three times.
void TDFeSSLCryptClass::PreencherDadosCertificado() {}

void TDFeSSLCryptClass::CarregarCertificadoSeNecessario() {
  if (!FpCertificadoLido) CarregarCertificado();
}

// The flag check stops a loaded certificate with an empty serial number from being reloaded by
// every getter.
const TDadosCertificado& TDFeSSLCryptClass::LoadedData() {
  if (FpDadosCertificado.NumeroSerie().empty() && !FpCertificadoLido) CarregarCertificado();
  return FpDadosCertificado;
}

std::string TDFeSSLCryptClass::CertNumeroSerie() { return LoadedData().NumeroSerie(); }
std::string TDFeSSLCryptClass::CertIssuerName() { return LoadedData().IssuerName(); }
std::string TDFeSSLCryptClass::CertCertificadora() { return LoadedData().Certificadora(); }
TDateTime TDFeSSLCryptClass::CertDataVenc() { return LoadedData().DataVenc(); }
std::string TDFeSSLCryptClass::CertSubjectName() { return LoadedData().SubjectName(); }
std::string TDFeSSLCryptClass::CertRazaoSocial() { return LoadedData().RazaoSocial(); }
std::string TDFeSSLCryptClass::CertCNPJ() { return LoadedData().CNPJ(); }
TSSLTipoCertificado TDFeSSLCryptClass::CertTipo() { return LoadedData().Tipo(); }

}  // namespace velnor
