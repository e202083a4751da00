// A service status call of the NF-e component to the fake authority on
// loopback: envelope, TLS with the client certificate, answer read.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "platform/base/program_folder.h"
#include "tests/support/fake_authority.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_pki.h"
#include "transport/webservices/kesp_nfe.h"
#include "transport/webservices/web_services.h"

namespace {

using namespace velnor;

// Times Executar on a component configured once. The CA, the program folder and the authority are
// set up before the component, and the same `status` object serves each call.
void BM_StatusServico(benchmark::State& state) {
  const auto& pki = test::TestPki();
  test::TempDir dir;
  std::filesystem::create_directories(dir / "ICP-Brasil");
  test::WriteBytes(dir / "ICP-Brasil" / "raiz-teste.pem", test::ReadBytes(pki.ca_cert));
  ScopedProgramFolder programFolder(dir.folder());
  test::FakeAuthority authority;

  TKespNFe nfe;
  TConfiguracoesNFe& conf = nfe.Configuracoes();
  conf.Geral().SetSSLCryptLib(cryOpenSSL);
  conf.Geral().SetSSLHttpLib(httpWinHttp);
  conf.Geral().SetSSLXmlSignLib(xsLibXml2);
  conf.Certificados().SetArquivoPFX(pki.company_pfx.string());
  conf.Certificados().SetSenha(pki.password);
  conf.WebServices().SetUF("SP");
  conf.WebServices().SetAmbiente(taHomologacao);
  conf.Arquivos().SetPathSchemas((test::SchemasDir() / "PL_009_V4").string());
  // The service addresses come from the authority's own file, which sends the calls to loopback
  // instead of a real tax authority.
  conf.Arquivos().SetIniServicos(authority.ServicesIni().string());
  TNFeStatusServico& status = nfe.WebServices().StatusServico();
  // A first call outside the timing takes the one-time costs, such as the first connection. If it
  // fails, the error set before the loop keeps the loop from running.
  if (!status.Executar()) state.SkipWithError("status not in operation");

  for (auto _ : state) {
    // The answer is checked in each iteration, so a failed call is reported as an error and not as
    // a time.
    if (!status.Executar()) state.SkipWithError("status not in operation");
  }
}
BENCHMARK(BM_StatusServico)->Unit(benchmark::kMillisecond);

}  // namespace
