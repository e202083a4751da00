// The exchange INI of a rich note (six items, every group): written, and read
// into a fresh note.

#include <benchmark/benchmark.h>

#include <string>

#include "exchange/nfe_ini.h"
#include "nfe/writer/nfe_w.h"
#include "tests/exchange/rich_note.h"

namespace velnor {
namespace {

std::string RichNoteIni() {
  TNFe nfe;
  test::FillRichNote(nfe);
  TNFeW writer(nfe);
  writer.GerarXml();  // sets the access key
  return exchange::WriteNFeIni(nfe, moNFe);
}

void BM_WriteRichNoteIni(benchmark::State& state) {
  TNFe nfe;
  test::FillRichNote(nfe);
  TNFeW writer(nfe);
  writer.GerarXml();
  for (auto _ : state) benchmark::DoNotOptimize(exchange::WriteNFeIni(nfe, moNFe));
}
BENCHMARK(BM_WriteRichNoteIni);

void BM_ReadRichNoteIni(benchmark::State& state) {
  const std::string ini = RichNoteIni();
  for (auto _ : state) {
    TNFe nfe;
    exchange::ReadNFeIni(nfe, ini, "4.00", 1, taHomologacao);
    benchmark::DoNotOptimize(nfe.Det.Count());
  }
}
BENCHMARK(BM_ReadRichNoteIni);

}  // namespace
}  // namespace velnor
