/*
 * Times the building of a 50-item note as XML and the reading of its fields back out.
 * WriteDocument opens and closes groups in nesting order and returns the generator's finished
 * text. The write benchmark repeats that whole job, generator included, while the read benchmark
 * builds the text once, untimed, and scans it again on every pass. Reading goes by levels: rExtrai
 * picks an element at level 1, 2 or 3, and the rCampo calls after it take fields from what was
 * picked.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "fiscal/xml/gerador.h"
#include "fiscal/xml/leitor.h"

namespace {

using velnor::Currency;
using velnor::FieldValue;
using velnor::TGerador;
using velnor::TLeitor;

constexpr int kItems = 50;  // about 8 elements each: some 400 elements in all

std::string WriteDocument() {
  TGerador g;
  g.IgnorarTagNivel = "|infNFe versao|det nItem|";
  g.wGrupo("infNFe versao=\"4.00\" Id=\"NFe35190311222333000181550010000000011000000019\"", "A01");
  g.wGrupo("ide", "B01");
  g.wCampo(velnor::tcInt, "B02", "cUF", 2, 2, 1, 35);
  const velnor::TDateTime issued = velnor::EncodeDate(2019, 3, 1) + velnor::EncodeTime(10, 20, 30);
  g.wCampo(velnor::tcDatHor, "B09", "dhEmi", 19, 19, 1, FieldValue::FromDateTime(issued));
  g.wGrupo("/ide");
  g.wGrupo("emit", "C01");
  g.wCampoCNPJCPF("C02", "C02a", "11222333000181");
  g.wCampo(velnor::tcStr, "C03", "xNome", 2, 60, 1, "Emitente de Demonstração & Cia Ltda");
  g.wGrupo("/emit");
  for (int i = 1; i <= kItems; ++i) {
    g.wGrupo("det nItem=\"" + std::to_string(i) + "\"", "H01");
    g.wGrupo("prod", "I01");
    g.wCampo(velnor::tcStr, "I02", "cProd", 1, 60, 1, "PRD" + std::to_string(i));
    g.wCampo(velnor::tcStr, "I04", "xProd", 1, 120, 1, "Produto número " + std::to_string(i));
    g.wCampo(velnor::tcEsp, "I05", "NCM", 8, 8, 1, "84713012");
    g.wCampo(velnor::tcInt, "I08", "CFOP", 4, 4, 1, 5102);
    g.wCampo(velnor::tcDe4, "I10", "qCom", 1, 15, 1, 1.5 * i);
    g.wCampo(velnor::tcDe10, "I10a", "vUnCom", 1, 21, 1, 10.25);
    // Quantity times unit price, kept in step with the two fields above: 1.5 x 10.25 = 15.375, or
    // 153750 in ten-thousandths. At item 50 the product is 7687500, well inside int.
    g.wCampo(velnor::tcDe2, "I11", "vProd", 1, 15, 1, Currency::FromRaw(153750 * i));
    g.wCampo(velnor::tcDe2, "I17", "vDesc", 1, 15, 0, 0.0);
    g.wGrupo("/prod");
    g.wGrupo("/det");
  }
  g.wGrupo("/infNFe");
  return g.ArquivoFormatoXML;
}

void BM_WriteDocument(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(WriteDocument());
}
BENCHMARK(BM_WriteDocument);

void BM_ReadDocument(benchmark::State& state) {
  TLeitor r;
  r.Arquivo = WriteDocument();
  for (auto _ : state) {
    r.rExtrai(1, "infNFe");
    r.rExtrai(2, "emit");
    benchmark::DoNotOptimize(r.rCampo(velnor::tcStr, "xNome"));
    double total = 0;
    // Items count from 1 and the first empty extraction ends the loop, so 50 items cost 51
    // lookups. Level 2, which held "emit" until here, is reused for each item.
    for (int i = 1; !r.rExtrai(2, "det", "", i).empty(); ++i) {
      r.rExtrai(3, "prod");
      benchmark::DoNotOptimize(r.rCampo(velnor::tcStr, "xProd"));
      benchmark::DoNotOptimize(r.rCampo(velnor::tcInt, "CFOP"));
      total += r.rCampo(velnor::tcDe4, "qCom").AsDouble();
      total += r.rCampo(velnor::tcDe2, "vProd").AsDouble();
    }
    // Without this use of the sum the compiler could drop the additions and the conversions
    // feeding them.
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(r.Arquivo.size()));
}
BENCHMARK(BM_ReadDocument);

}  // namespace
