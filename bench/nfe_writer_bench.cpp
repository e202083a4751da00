// Writing whole NF-e documents: the work of every send, once per note.

#include <benchmark/benchmark.h>

#include "nfe/writer/nfe_w.h"
#include "tests/nfe/writer/nfe_writer_fixture.h"

namespace velnor {
namespace {

// A signed 4.00 note of `items` identical items.
void FillNote(TNFe& nfe, int items) {
  test::FillMinimalNote(nfe);
  for (int i = 2; i <= items; ++i) {
    TDetCollectionItem& det = *nfe.Det.New();
    det.Assign(*nfe.Det.GetItem(0));
    det.Prod.nItem = i;
  }
}

void BM_NFeWriterGerarXml(benchmark::State& state) {
  TNFe nfe;
  FillNote(nfe, static_cast<int>(state.range(0)));
  TNFeW writer(nfe);
  for (auto _ : state) {
    writer.GerarXml();
    benchmark::DoNotOptimize(writer.Gerador.ArquivoFormatoXML.data());
  }
  state.SetLabel(std::to_string(writer.Gerador.ArquivoFormatoXML.size()) + " bytes");
}
BENCHMARK(BM_NFeWriterGerarXml)->Arg(1)->Arg(10)->Arg(990)->Unit(benchmark::kMicrosecond);

// The same with the TXT layout output filled beside the XML.
void BM_NFeWriterGerarXmlAndTxt(benchmark::State& state) {
  TNFe nfe;
  FillNote(nfe, static_cast<int>(state.range(0)));
  TNFeW writer(nfe);
  writer.Opcoes.GerarTXTSimultaneamente = true;
  for (auto _ : state) {
    writer.GerarXml();
    benchmark::DoNotOptimize(writer.Gerador.ArquivoFormatoTXT.data());
  }
  state.SetLabel(std::to_string(writer.Gerador.ArquivoFormatoTXT.size()) + " TXT bytes");
}
BENCHMARK(BM_NFeWriterGerarXmlAndTxt)->Arg(1)->Arg(10)->Arg(990)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velnor
