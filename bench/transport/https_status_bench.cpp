// One service-status exchange over TLS on loopback through the facade, as the
// program makes it: a fresh connection, the server verified, the test A1 as the
// client certificate.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "platform/program_folder.h"
#include "tests/support/fake_authority.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_pki.h"
#include "transport/security/dfe_ssl.h"

namespace {

const std::string kEnvelope =
    "<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body>"
    "<nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4\">"
    "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb><cUF>35</cUF>"
    "<xServ>STATUS</xServ></consStatServ></nfeDadosMsg></soap12:Body></soap12:Envelope>";

void StatusCall(benchmark::State& state, velnor::TSSLHttpLib lib) {
  const auto& pki = velnor::test::TestPki();
  velnor::test::TempDir folder;
  std::filesystem::create_directories(folder / "ICP-Brasil");
  std::filesystem::copy_file(pki.ca_cert, folder / "ICP-Brasil" / "raiz.pem");
  velnor::ScopedProgramFolder programFolder(folder.folder());
  velnor::test::FakeAuthority authority;

  velnor::TDFeSSL ssl;
  ssl.SetSSLCryptLib(velnor::cryOpenSSL);
  ssl.SetSSLHttpLib(lib);
  ssl.SetArquivoPFX(pki.company_pfx.string());
  ssl.SetSenha(pki.password);
  ssl.SetTimeOut(5000);
  const std::string url = authority.Url("NFeStatusServico4");
  const std::string action = "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF";
  for (auto _ : state) {
    std::string envelope = kEnvelope;
    benchmark::DoNotOptimize(ssl.Enviar(envelope, url, action));
  }
}

void BM_HttpsStatusCallWinHttp(benchmark::State& state) { StatusCall(state, velnor::httpWinHttp); }
BENCHMARK(BM_HttpsStatusCallWinHttp)->Unit(benchmark::kMillisecond);

void BM_HttpsStatusCallOpenSSL(benchmark::State& state) { StatusCall(state, velnor::httpOpenSSL); }
BENCHMARK(BM_HttpsStatusCallOpenSSL)->Unit(benchmark::kMillisecond);

}  // namespace
