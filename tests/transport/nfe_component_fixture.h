#pragma once

// An NF-e component for the tests: the address-table lookups of the NFC-e
// addresses answer from fields and are recorded, and helpers sign with the test
// company certificate and fill a small valid note.

#include <filesystem>
#include <string>
#include <vector>

#include "transport/webservices/kesp_nfe.h"
#include "transport/webservices/nota_fiscal.h"
#include "transport/webservices/notas_fiscais.h"

namespace velnor::test {

struct UrlLookup {
  std::string modelo;
  std::string uf;
  TpcnTipoAmbiente ambiente;
  std::string servico;
  double versao;
};

class TestNFeComponent : public TKespNFe {
 public:
  // Model, layout, a CSC, the schemas of the layout and the OpenSSL back-ends.
  explicit TestNFeComponent(int modelo = 55, double versao = 4.00);

  std::string LerURLDeParams(const std::string& ModeloDFe, const std::string& UF, TpcnTipoAmbiente TipoAmbiente,
                             const std::string& NomeServico, double VersaoBase) override;

  // The test company certificate.
  void UseTestCertificate();
  // A new note filled as the writer tests' minimal note, issued by the
  // certificate's company.
  NotaFiscal& AddNote(int nNF = 42);

  std::string urlQRCode = "https://nfce.fazenda.example/qrcode";
  std::string urlConsulta = "https://nfce.fazenda.example/consulta";
  // The address table answers instead of the two fields.
  bool usarTabela = false;
  std::vector<UrlLookup> lookups;
  int modelo;
  double versao;
};

// xmlsec1's verdict with the test root as the only trusted CA; its log goes to
// the test's failure output.
bool VerifiedByXmlsec(const std::string& signedXml);

}  // namespace velnor::test
