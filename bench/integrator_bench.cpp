// The integrator client: writing a payment-validator command, and one whole
// command exchange through the folders with an integrator that answers at the
// client's first wait.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/base/wait.h"
#include "transport/integrator/integrador_resposta.h"
#include "transport/integrator/kesp_integrador.h"

namespace velnor {
namespace {

void BM_PaymentCommandXml(benchmark::State& state) {
  TEnviarPagamento pagamento;
  pagamento.Identificador = 123456;
  pagamento.ChaveAcessoValidador = "26359854-5698-1365-9856-965478231456";
  pagamento.ChaveRequisicao = "26359854-5698-1365-9856-965478231457";
  pagamento.Estabelecimento = "10";
  pagamento.SerialPOS = "POS-77";
  pagamento.CNPJ = "10615281000140";
  pagamento.ValorTotalVenda = 1234.5;
  pagamento.CodigoMoeda = "BRL";
  pagamento.OrigemPagamento = "Mesa 1";
  // The fields are filled once above, so the figure holds the serialisation alone.
  for (auto _ : state) benchmark::DoNotOptimize(pagamento.AsXMLString());
}
BENCHMARK(BM_PaymentCommandXml);

// Client and integrator share one process here: the handler below plays the integrator whenever
// the client waits, so no second program or thread is needed.
void BM_CommandExchange(benchmark::State& state) {
  namespace fs = std::filesystem;
  // The process id keeps the folders of benchmarks running at the same time apart.
  const fs::path root = fs::temp_directory_path() / ("velnor-integrador-bench-" + std::to_string(::getpid()));
  fs::create_directories(root / "input");
  fs::create_directories(root / "output");
  // Takes every command and answers its session.
  ScopedWait answering([&](std::uint32_t) {
    for (const auto& entry : fs::directory_iterator(root / "input")) {
      if (entry.path().extension() != ".xml") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      // The command is read whole into memory before its file is deleted; the session number is
      // taken from this copy.
      const std::string command((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // Removed so that a later wait does not answer the same command again.
      fs::remove(entry.path());
      // A command without a readable session is answered as session 0 instead of ending the
      // benchmark.
      const std::string session = std::to_string(AnsweredSession(command).value_or(0));
      // The stream is a temporary, closed at the end of the statement, so the answer is complete
      // on disk before the handler returns to the client.
      std::ofstream(root / "output" / (session + ".xml"), std::ios::binary)
          << "<Integrador><Identificador><Valor>" << session
          << "</Valor></Identificador><Resposta><retorno>1|2|3</retorno></Resposta></Integrador>";
    }
  });
  TKespIntegrador integrador;
  integrador.SetPastaInput((root / "input").string());
  integrador.SetPastaOutput((root / "output").string());
  integrador.SetNomeComponente("NFCE");
  // Method and parameter are set anew before each Enviar, and Clear follows it, so all of these
  // count in the figure. The folders and the component name are set once, outside the loop.
  for (auto _ : state) {
    integrador.SetNomeMetodo("NfeStatusServico2Soap12");
    integrador.SetParametro("dados", "PHNvYXAxMjpFbnZlbG9wZT4=");
    benchmark::DoNotOptimize(integrador.Enviar(true));
    integrador.Clear();
  }
  // Takes away both folders with whatever files the exchanges left in them.
  fs::remove_all(root);
}
BENCHMARK(BM_CommandExchange);

}  // namespace
}  // namespace velnor
