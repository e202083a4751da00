/*
 * Times writing a batch of correction letters as XML and reading one back. Both benchmarks take
 * their request from CorrectionLetters, which fills in the signature fields by hand, so no
 * certificate is needed and no signing is timed. Writing is measured with 1 and 20 events, which
 * shows how the cost grows with the batch.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "nfe/dfe/access_key.h"
#include "nfe/messages/env_evento.h"
#include "nfe/messages/ret_env_evento.h"
#include "nfe/model/writer_restart.h"

namespace {

using namespace velnor;

// A batch of `count` correction letters, signed with placeholder values.
TEventoNFe CorrectionLetters(int count) {
  TEventoNFe request;
  request.Versao = "1.00";
  request.idLote = 1;
  for (int i = 0; i < count; ++i) {
    TInfEventoCollectionItem& item = *request.Evento.New();
    TInfEvento& e = item.InfEvento;
    e.tpEvento = teCCe;
    // The note number 100 + i gives every letter a key of its own.
    e.chNFe = BuildAccessKey(35, "11222333000181", 1, EncodeDate(2020, 6, 1), 100 + i, 1,
                             12345678, 55);
    e.CNPJ = "11222333000181";
    e.dhEvento = EncodeDate(2020, 6, 10) + EncodeTime(15, 30, 45);
    e.nSeqEvento = 1;
    e.detEvento.xCorrecao = "Onde se le rua A, leia-se rua B";
    e.detEvento.SetxCondUso("");
    item.signature.URI = "#ID";
    item.signature.DigestValue = "ZGlnZXN0IHZhbHVl";
    // 344 characters is the Base64 length of a 256-byte signature: 86 groups of four.
    item.signature.SignatureValue = std::string(344, 'A');
    item.signature.X509Certificate = std::string(2000, 'B');
  }
  return request;
}

void BM_WriteEventBatch(benchmark::State& state) {
  TEventoNFe request = CorrectionLetters(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // The request and its writer are used again in every pass, so the writer is restarted before
    // the next document is generated.
    RestartWriter(request.Gerador);
    benchmark::DoNotOptimize(request.GerarXML());
  }
}
BENCHMARK(BM_WriteEventBatch)->Arg(1)->Arg(20);

void BM_ReadEventBack(benchmark::State& state) {
  TEventoNFe request = CorrectionLetters(1);
  // Has to run before the next line, which takes the generated text from the writer.
  request.GerarXML();
  const std::string xml = request.Gerador.ArquivoFormatoXML;
  for (auto _ : state) {
    TEventoNFe back;
    benchmark::DoNotOptimize(back.LerXMLFromString(xml));
  }
}
BENCHMARK(BM_ReadEventBack);

}  // namespace
