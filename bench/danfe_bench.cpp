// The portrait DANFE of a 10-item note as PDF into memory. The "first call"
// figure is for a fresh process (--benchmark_filter=BM_DanfeRetratoPdfPrimeiraChamada).

#include <benchmark/benchmark.h>

#include <sstream>

#include "nfe/model/nfe.h"
#include "platform/files/files.h"
#include "platform/report/layout_json.h"
#include "printing/danfe/kesp_nfe_danfe_rl.h"
#include "printing/reports/fixed_designs.h"

namespace {

std::unique_ptr<velnor::TNFe> NotaDeDezItens() {
  auto nfe = std::make_unique<velnor::TNFe>();
  nfe->SetXMLString(velnor::ReadFileBytes(std::string(VELNOR_SAMPLES_DIR) + "/nfe_layout4_com_prot.xml").value_or(""));
  const velnor::TDetCollectionItem& model = *nfe->Det.Items(0);
  for (int i = 2; i <= 10; ++i) nfe->Det.New()->Assign(model);
  return nfe;
}

void Pdf(velnor::TNFe& nfe) {
  velnor::TKespNFeDANFeRL danfe;
  std::ostringstream out;
  danfe.ImprimirDANFEPDF(out, &nfe);
  benchmark::DoNotOptimize(out.str().size());
}

void BM_DanfeRetratoPdf(benchmark::State& state) {
  auto nfe = NotaDeDezItens();
  Pdf(*nfe);  // fonts loaded
  for (auto _ : state) Pdf(*nfe);
}
BENCHMARK(BM_DanfeRetratoPdf)->Unit(benchmark::kMillisecond);

void BM_DanfeRetratoPdfPrimeiraChamada(benchmark::State& state) {
  auto nfe = NotaDeDezItens();
  for (auto _ : state) Pdf(*nfe);
}
BENCHMARK(BM_DanfeRetratoPdfPrimeiraChamada)->Unit(benchmark::kMillisecond)->Iterations(1);

// Reading a fixed form's design from its JSON, as the first form of a process
// does; the landscape's takes the portrait's under it.
void BM_LerDesenho(benchmark::State& state, const char* name) {
  for (auto _ : state)
    benchmark::DoNotOptimize(velnor::report::ReadLayoutJson(velnor::FixedDesignText(name), velnor::FixedDesignText));
}
BENCHMARK_CAPTURE(BM_LerDesenho, danfe_retrato, "danfe_retrato")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LerDesenho, danfe_paisagem, "danfe_paisagem")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LerDesenho, danfce_venda, "danfce_venda")->Unit(benchmark::kMicrosecond);

}  // namespace
