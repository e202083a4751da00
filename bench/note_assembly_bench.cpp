// Assembling one staged note of 10 items, and assembling and writing it.

#include <benchmark/benchmark.h>

#include "bench/send_file_generator.h"
#include "nfe/writer/nfe_w.h"
#include "operations/assembly/gerar_nfe.h"
#include "platform/base/format_settings.h"
#include "shell/nfe_engine.h"
#include "shell/run_context.h"
#include "shell/txt/staging_tables.h"
#include "shell/txt/txt_reader.h"
#include "transport/webservices/kesp_nfe.h"
#include "transport/webservices/nota_fiscal.h"
#include "transport/webservices/notas_fiscais.h"

namespace {

// One staged note of 10 items, and the engine it is assembled into.
class StagedNote {
 public:
  // Staging happens once, here, so the time of reading the file is left out of both benchmarks.
  // `run_` takes the path of `file_`, which writes its file when constructed, so `file_` has to
  // stay declared before it.
  StagedNote() : file_("assembly", 1, 10), run_({file_.path(), "1"}) {
    run_.mVersao = "2";
    run_.mVersaoVelnor = "1.0.0";
    txt_.StageSendFile(file_.path());
  }

  // Rebuilds the same note on each call: emptying the list makes Items(0) the note just assembled
  // and not one of the call before, and First() puts the table back on the staged note. The
  // reference points into that list, so use it before the next call.
  velnor::TNFe& Assemble() {
    engine_.KespNFe1.NotasFiscais().Clear();
    tables_.TbNotas.First();
    velnor::GerarNfe(run_, tables_, engine_, "");
    return engine_.KespNFe1.NotasFiscais().Items(0).NFe();
  }

 private:
  velnor::bench::GeneratedSendFile file_;
  velnor::RunContext run_;
  velnor::StagingTables tables_;
  // Constructed from `tables_`, which must stay declared above it.
  velnor::TxtReader txt_{tables_};
  velnor::NfeEngine engine_;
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
    // A new writer for each note, so its construction counts in the time as well.
    velnor::TNFeW writer(nfe);
    writer.GerarXml();
    benchmark::DoNotOptimize(writer.Gerador.ArquivoFormatoXML.size());
  }
}
BENCHMARK(BM_AssembleAndWriteNote10Items)->Unit(benchmark::kMicrosecond);

}  // namespace
