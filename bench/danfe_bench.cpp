// The portrait DANFE of a 10-item note as PDF into memory. The "first call"
// figure is for a fresh process (--benchmark_filter=BM_DanfeRetratoPdfPrimeiraChamada).

#include <benchmark/benchmark.h>

#include <sstream>

#include "nfe/model/nfe.h"
#include "platform/files.h"
#include "printing/kesp_nfe_danfe_rl.h"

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

}  // namespace
