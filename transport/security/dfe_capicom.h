#pragma once

// The "Capicom" crypto back-end: the store back-end loads, hashes and signs;
// this one keeps its own reference to the loaded certificate, fills the
// certificate data its own way, holds the certificate in a memory store for
// the XML signer and offers its own certificate selection.

#include <memory>
#include <string>
#include <vector>

#include "platform/tls/openssl_ptr.h"
#include "transport/security/dfe_win_crypt.h"

namespace velnor {

// A store in memory, by name, with the certificates added to it.
struct TCertificateMemoryStore {
  std::string Name;
  std::vector<X509Ptr> Certificates;
};

class TDFeCapicom : public TDFeWinCrypt {
 public:
  static constexpr const char* kMemoryStoreName = "KespStore";

  using TDFeWinCrypt::TDFeWinCrypt;

  std::string ClassName() const override { return "TDFeCapicom"; }
  void DescarregarCertificado() override;
  std::string SelecionarCertificado() override;

  // The memory store of the loaded certificate, made at the first data
  // filling; null before.
  const TCertificateMemoryStore* Store() const { return FCertStoreMem.get(); }

 protected:
  void CarregarCertificadoDeArquivoPFX() override;
  void CarregarCertificadoDeNumeroSerie() override;
  void PreencherDadosCertificado() override;

 private:
  // The loaded certificate as this back-end holds it.
  void TomarCertificadoCarregado();

  X509Ptr FCertificado;
  std::unique_ptr<TCertificateMemoryStore> FCertStoreMem;
};

}  // namespace velnor
