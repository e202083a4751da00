// One NFC-e of 20 items through the document: written, signed with its QR code
// (written twice) and validated against its schema, parsed once per run.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "tests/nfe/writer/nfe_writer_fixture.h"
#include "tools/testpki/test_pki.h"
#include "transport/webservices/kesp_nfe.h"
#include "transport/webservices/nota_fiscal.h"
#include "transport/webservices/notas_fiscais.h"

namespace velnor {
namespace {

std::filesystem::path SourceDir() { return VELNOR_SOURCE_DIR; }

// Made once per run: key generation is slow.
struct Certificate {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "velnor-bench-nfce-pki";
  Certificate() {
    testpki::TestPkiOptions options;
    options.folder = folder;
    testpki::WriteTestPki(options);
  }
  ~Certificate() { std::filesystem::remove_all(folder); }
};

// The NFC-e addresses without the address table.
class BenchComponent : public TKespNFe {
 public:
  std::string LerURLDeParams(const std::string&, const std::string&, TpcnTipoAmbiente,
                             const std::string& NomeServico, double) override {
    return NomeServico == "URL-QRCode" ? "https://nfce.fazenda.example/qrcode"
                                       : "https://nfce.fazenda.example/consulta";
  }
};

void BM_GenerateSignValidateNFCe20Items(benchmark::State& state) {
  static const Certificate certificate;
  BenchComponent kesp;
  TConfiguracoesNFe& conf = kesp.Configuracoes();
  conf.Geral().SetModeloDF(moNFCe);
  conf.Geral().SetVersaoDF(ve400);
  conf.Geral().SetIdCSC("1");
  conf.Geral().SetCSC("0123456789ABCDEF0123456789ABCDEF");
  conf.Geral().SetSSLLib(libOpenSSL);
  conf.Certificados().SetArquivoPFX((certificate.folder / testpki::files::kCompanyPfx).string());
  conf.Certificados().SetSenha("1234");
  conf.Arquivos().SetPathSchemas((SourceDir() / "schemas" / "PL_009_V4").string());
  conf.Arquivos().SetSalvar(false);

  NotaFiscal& nota = kesp.NotasFiscais().Add();
  test::FillMinimalNote(nota.NFe(), {65, 4.00, taHomologacao, false, false});
  const TDetCollectionItem& primeiro = *nota.NFe().Det.Items(0);
  for (int n = 2; n <= 20; ++n) {
    TDetCollectionItem& item = *nota.NFe().Det.New();
    item.Assign(primeiro);
    item.Prod.nItem = n;
  }
  nota.Assinar();
  nota.Validar();  // certificate loaded and schema parsed before timing

  // Signing writes the note itself, again after adding the QR code. The second
  // item's name changes in turn, so that every iteration signs anew.
  std::string& name = nota.NFe().Det.Items(1)->Prod.xProd;
  const std::string names[2] = {name, name + " 2"};
  int turn = 0;
  for (auto _ : state) {
    name = names[turn ^= 1];
    nota.Assinar();
    nota.Validar();
    benchmark::DoNotOptimize(nota.XMLAssinado());
  }
}
BENCHMARK(BM_GenerateSignValidateNFCe20Items)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velnor
