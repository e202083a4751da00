// One service-status exchange over TLS on loopback through the facade, the
// server verified, the test A1 as the client certificate: on the connection
// kept from the exchange before, as the program makes it, and on a new
// connection, resuming the TLS session or with a full handshake.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "fiscal/http/client/http_client.h"
#include "platform/base/program_folder.h"
#include "platform/files/files.h"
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

// What each timed call finds: the connection left open by the call before, or none, with the TLS
// session still there to resume or dropped too.
enum class Connection { Kept, NewResumed, NewFull };

// Sets up the CA folder, the authority and the facade, makes one untimed call, then times one
// exchange per iteration. `lib` chooses the HTTP library; the crypto library is OpenSSL in each
// case.
void StatusCall(benchmark::State& state, velnor::TSSLHttpLib lib, Connection connection) {
  const auto& pki = velnor::test::TestPki();
  velnor::test::TempDir folder;
  std::filesystem::create_directories(folder / "ICP-Brasil");
  // The authority's certificate is verified against this CA, so it has to be in the program folder
  // before the first call.
  std::filesystem::copy_file(pki.ca_cert, folder / "ICP-Brasil" / "raiz.pem");
  // Declared after `folder`, so it ends before the temporary folder does.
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
  const auto call = [&] {
    // Enviar gets a fresh copy of the constant envelope; making it is part of the timed call.
    std::string envelope = kEnvelope;
    const std::string answer = ssl.Enviar(envelope, url, action);
    // Without this check a refused or failed exchange would be timed as if it were a good one.
    if (answer.find("<cStat>107</cStat>") == std::string::npos) state.SkipWithError("no status 107");
  };
  // Opens the connection and leaves a TLS session behind, so the first timed call already finds
  // what Kept and NewResumed count on. An error here, before the loop, keeps the loop from
  // running.
  call();
  for (auto _ : state) {
    if (connection != Connection::Kept) {
      // Closing is not part of the exchange, so the clock stops for it. The argument is true only
      // for NewFull, which must not resume the earlier session.
      state.PauseTiming();
      velnor::CloseKeptConnections(connection == Connection::NewFull);
      state.ResumeTiming();
    }
    call();
  }
}

// Reported as StatusCall/WinHttpKept; the last two arguments are passed on to StatusCall as `lib`
// and `connection`.
BENCHMARK_CAPTURE(StatusCall, WinHttpKept, velnor::httpWinHttp, Connection::Kept)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StatusCall, WinHttpNewResumed, velnor::httpWinHttp, Connection::NewResumed)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StatusCall, WinHttpNewFull, velnor::httpWinHttp, Connection::NewFull)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StatusCall, OpenSSLKept, velnor::httpOpenSSL, Connection::Kept)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StatusCall, OpenSSLNewResumed, velnor::httpOpenSSL, Connection::NewResumed)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StatusCall, OpenSSLNewFull, velnor::httpOpenSSL, Connection::NewFull)->Unit(benchmark::kMillisecond);

}  // namespace
