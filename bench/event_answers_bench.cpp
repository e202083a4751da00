/*
 * Times what follows the sending of a batch of events: finding the answer that belongs to each
 * event and joining the two into a procEventoNFe. MontarLote prepares the request, the answers and
 * the keys of both before the timed loop. The answers stand in reverse order, so matching by
 * position alone would pair the wrong ones.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "transport/webservices/nfe_env_evento.h"

namespace {

constexpr int kEventos = 20;

std::string Chave(int i) {
  std::string numero = std::to_string(100 + i);
  // Pads the key to 44 digits: 30 in front, three of the number, ten behind and one zero. The
  // number may have at most four digits, since the subtraction is unsigned and would wrap around;
  // 100 to 119 always have three.
  return "351903112223330001815500100000" + numero + "1123456703" + std::string(44 - 40 - numero.size(), '0');
}

// A signed request of twenty events and the answers to them, in reverse order.
struct Lote {
  std::string requisicao;
  // The answer's infEvento elements, in the answer's order.
  std::vector<std::string> infRespostas;
  // An entry of respostas describes the element at the same index of infRespostas, so both must be
  // filled in the same order.
  std::vector<velnor::TChaveEvento> eventos, respostas;
};

Lote MontarLote() {
  Lote lote;
  lote.requisicao = "<envEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><idLote>1</idLote>";
  for (int i = 0; i < kEventos; ++i) {
    const std::string chave = Chave(i);
    lote.requisicao += "<evento versao=\"1.00\"><infEvento Id=\"ID110110" + chave +
                       "01\"><chNFe>" + chave + "</chNFe><detEvento versao=\"1.00\"><xCorrecao>" +
                       std::string(200, 'x') + "</xCorrecao></detEvento></infEvento><Signature><SignedInfo>" +
                       std::string(600, 's') + "</SignedInfo><SignatureValue>" + std::string(344, 'v') +
                       "</SignatureValue><KeyInfo>" + std::string(1700, 'k') + "</KeyInfo></Signature></evento>";
    lote.eventos.push_back({chave, velnor::teCCe, 1});
  }
  // Counts down, so event 0 has its answer at index 19 and event 19 at index 0.
  for (int i = kEventos - 1; i >= 0; --i) {
    lote.infRespostas.push_back("<infEvento Id=\"ID135190000000" + std::to_string(100 + i) +
                                "\"><cStat>135</cStat><chNFe>" + Chave(i) +
                                "</chNFe><tpEvento>110110</tpEvento><nSeqEvento>1</nSeqEvento></infEvento>");
    lote.respostas.push_back({Chave(i), velnor::teCCe, 1});
  }
  lote.requisicao += "</envEvento>";
  return lote;
}

// Matching twenty answers to their events and building the twenty procEventoNFe.
void BM_ProcEventosDeUmLote(benchmark::State& state) {
  const Lote lote = MontarLote();
  for (auto _ : state) {
    // The result holds, for every event, the index of its answer, which is used below to pick from
    // infRespostas. The event itself is passed to MontarProcEvento counted from 1.
    const std::vector<int> escolhidas = velnor::RespostasDosEventos(lote.eventos, lote.respostas);
    std::size_t total = 0;
    for (int i = 0; i < kEventos; ++i)
      total += velnor::MontarProcEvento("1.00", lote.requisicao, i + 1, lote.infRespostas[escolhidas[i]]).size();
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_ProcEventosDeUmLote)->Unit(benchmark::kMicrosecond);

}  // namespace
