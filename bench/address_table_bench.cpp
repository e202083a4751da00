// The web-service address table: loading the built-in text and one lookup that
// follows a redirection.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "transport/component/kesp_dfe.h"
#include "transport/settings/configuracoes_nfe.h"

namespace {

class NFeComponent : public velnor::TKespDFe {
 public:
  // Create is static because the base constructor takes its address before this object exists. The
  // settings it makes are then reached through Configuracoes() in the constructor's body.
  NFeComponent() : TKespDFe(&Create) { Configuracoes().Arquivos().SetIniServicos("NFeServicos-ausente.ini"); }

 private:
  static std::unique_ptr<velnor::TConfiguracoes> Create(velnor::TKespDFe& owner) {
    return std::make_unique<velnor::TConfiguracoesNFe>(&owner);
  }
};

void BM_AddressTableLoad(benchmark::State& state) {
  NFeComponent component;
  for (auto _ : state) {
    // The parameters are emptied in every pass, so that no load starts with the text left by the
    // one before.
    component.Configuracoes().WebServices().SetParams({});
    component.LoadServiceParams(false);
  }
}
BENCHMARK(BM_AddressTableLoad)->Unit(benchmark::kMicrosecond);

void BM_AddressTableLookup(benchmark::State& state) {
  NFeComponent component;
  // Loaded once outside the loop, so that the lookup is timed without the load.
  component.LoadServiceParams();
  for (auto _ : state) {
    // Both variables start afresh in every pass, so that a lookup sees nothing of the previous
    // answer.
    double version = 4.00;
    std::string url;
    component.LerServicoDeParams("NFe", "AC", velnor::taProducao, "NfeAutorizacao", version, url);
    benchmark::DoNotOptimize(url);
  }
}
BENCHMARK(BM_AddressTableLookup)->Unit(benchmark::kMicrosecond);

}  // namespace
