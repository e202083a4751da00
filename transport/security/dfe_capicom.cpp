/*
 * Builds on the TDFeWinCrypt loading steps and keeps a second reference to the certificate they
 * load. Filling the data reads that reference and, the first time, puts the certificate in a named
 * memory store. Unloading drops both, so the next certificate gets a new store.
 */
#include "transport/security/dfe_capicom.h"

#include "nfe/dfe/kesp_exceptions.h"
#include "transport/security/certificate_fields.h"
#include "transport/security/dfe_ssl.h"

namespace velnor {

namespace {

X509Ptr SharedCertificate(X509* certificate) {
  // Each X509Ptr releases one reference when destroyed, so one is added here first; otherwise the
  // certificate would be freed while its other holder still used it.
  if (certificate == nullptr || X509_up_ref(certificate) != 1) return nullptr;
  return X509Ptr(certificate);
}

}  // namespace

void TDFeCapicom::TomarCertificadoCarregado() { FCertificado = SharedCertificate(Certificado()); }

void TDFeCapicom::CarregarCertificadoDeArquivoPFX() {
  // The base class must load first, because the next step takes whatever Certificado() then
  // returns.
  TDFeWinCrypt::CarregarCertificadoDeArquivoPFX();
  TomarCertificadoCarregado();
}

void TDFeCapicom::CarregarCertificadoDeNumeroSerie() {
  TDFeWinCrypt::CarregarCertificadoDeNumeroSerie();
  TomarCertificadoCarregado();
}

void TDFeCapicom::PreencherDadosCertificado() {
  X509* certificate = FCertificado.get();
  if (certificate == nullptr) throw EKespDFeException("Certificado Digital não Carregado!");
  TDadosCertificado& data = FpDadosCertificado;
  data.Clear();
  data.SetNumeroSerie(SerialText(certificate));
  data.SetSubjectName(DistinguishedName(X509_get_subject_name(certificate)));
  // The subject set just above may already have supplied the CNPJ; the extensions are searched
  // only when it did not.
  if (data.CNPJ().empty()) data.SetCNPJ(CnpjFromFormattedExtensions(certificate));
  data.SetDataVenc(ValidityDateTime(X509_get0_notAfter(certificate)));
  data.SetDataInicioValidade(ValidityDateTime(X509_get0_notBefore(certificate)));
  data.SetIssuerName(DistinguishedName(X509_get_issuer_name(certificate)));
  data.SetTipo(ChaveEmToken() ? tpcA3 : tpcA1);
  // Filling the data again keeps the existing store; only unloading makes room for another.
  if (!FCertStoreMem) {
    FCertStoreMem = std::make_unique<TCertificateMemoryStore>();
    FCertStoreMem->Name = kMemoryStoreName;
    FCertStoreMem->Certificates.push_back(SharedCertificate(certificate));
  }
  FpCertificadoLido = true;
  DefinirPINSeNecessario();
}

std::string TDFeCapicom::SelecionarCertificado() {
  const std::string serial = EscolherCertificadoDaStore("Certificado(s) Digital(is) disponível(is)",
                                                        "Selecione o Certificado Digital para uso no aplicativo");
  // With no choice made, the configured serial number and the loaded certificate stay as they
  // were.
  if (serial.empty()) return {};
  FpDFeSSL.SetNumeroSerie(serial);
  CarregarCertificado();
  return FpDadosCertificado.NumeroSerie();
}

void TDFeCapicom::DescarregarCertificado() {
  TDFeWinCrypt::DescarregarCertificado();
  FCertificado.reset();
  FCertStoreMem.reset();
}

}  // namespace velnor
