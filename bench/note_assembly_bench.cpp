// Assembling one staged note of 10 items, and assembling and writing it.

#include <benchmark/benchmark.h>

#include "bench/send_file_generator.h"
#include "nfe/writer/nfe_writer.h"
#include "platform/format_settings.h"
#include "shell/frm_principal.h"
#include "transport/component/kesp_nfe.h"
#include "transport/component/nota_fiscal.h"
#include "transport/component/notas_fiscais.h"

namespace {

using velnor::TFrmPrincipal;

// A form with one staged note of 10 items.
class StagedNote {
 public:
  StagedNote() : file_("assembly", 1, 10), form_({file_.path(), "1"}) {
    form_.Arquivo = file_.path();
    form_.mVersao = "2";
    form_.mVersaoVelnor = "1.0.0";
    form_.StageSendFile();
  }

  velnor::TNFe& Assemble() {
    form_.KespNFe1.NotasFiscais().Clear();
    form_.TbNotas.First();
    form_.GerarNfe("");
    return form_.KespNFe1.NotasFiscais().Items(0).NFe();
  }

 private:
  velnor::bench::GeneratedSendFile file_;
  TFrmPrincipal form_;
};

void BM_AssembleNote10Items(benchmark::State& state) {
  StagedNote note;
  for (auto _ : state) benchmark::DoNotOptimize(note.Assemble().Det.Count());
}
BENCHMARK(BM_AssembleNote10Items)->Unit(benchmark::kMicrosecond);

void BM_AssembleAndWriteNote10Items(benchmark::State& state) {
  StagedNote note;
  for (auto _ : state) {
    velnor::TNFe& nfe = note.Assemble();
    nfe.infNFe.SetVersao(4.0);
    velnor::TNFeW writer(nfe);
    writer.GerarXml();
    benchmark::DoNotOptimize(writer.Gerador.ArquivoFormatoXML.size());
  }
}
BENCHMARK(BM_AssembleAndWriteNote10Items)->Unit(benchmark::kMicrosecond);

}  // namespace
