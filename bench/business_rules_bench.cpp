// The business-rule check of a note: every rule over the identification, the
// parties and each item, then the totals and payments.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "exchange/business_rules.h"

namespace velnor {
namespace {

// The authorised layout 4.00 sample with its item repeated to `items`.
void ReadNote(TNFe& nfe, int items) {
  std::ifstream file(std::filesystem::path(VELNOR_SOURCE_DIR) / "tests" / "data" /
                         "nfe_layout4_com_prot.xml",
                     std::ios::binary);
  nfe.SetXMLString(std::string(std::istreambuf_iterator<char>(file), {}));
  for (int i = 2; i <= items; ++i) {
    TDetCollectionItem& det = *nfe.Det.New();
    det.Assign(*nfe.Det.GetItem(0));
    det.Prod.nItem = i;
  }
}

void BM_CheckBusinessRules(benchmark::State& state) {
  TNFe nfe;
  ReadNote(nfe, static_cast<int>(state.range(0)));
  BusinessRuleSettings settings;
  settings.stateCode = nfe.Ide.cUF;
  settings.environment = nfe.Ide.tpAmb;
  settings.now = nfe.Ide.dEmi;
  for (auto _ : state) benchmark::DoNotOptimize(CheckBusinessRules(nfe, settings));
}
BENCHMARK(BM_CheckBusinessRules)->Arg(1)->Arg(10)->Arg(990)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velnor
