// The received-documents table: posting a note (one transaction each) and
// reading the list in Data_Emissao order.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "operations/manifesto_notas.h"

namespace {

// Both benchmarks use this one path and delete the file before opening and after closing, so rows
// of an interrupted run do not carry over.
std::filesystem::path BenchTableFile() {
  return std::filesystem::temp_directory_path() / "velnor_bench_manifesto.db";
}

velnor::ManifestoNota NoteNumber(int n) {
  velnor::ManifestoNota row;
  // Adding 100000000 and dropping the leading 1 pads with zeros: n = 7 gives "00000007".
  const std::string number = std::to_string(100000000 + n).substr(1);
  row.Chave = "3526071122233300018155001" + number + "1123456780";
  row.Numero = number;
  row.Nome_Emitente = "FORNECEDOR DE TESTE LTDA";
  // Dates repeat every 300 notes, so among 1000 rows each date is shared by three or four.
  row.Data_Emissao = 46200 + n % 300;
  row.XML = std::string(4000, 'x');
  return row;
}

void BM_ManifestoNotasPost(benchmark::State& state) {
  std::filesystem::remove(BenchTableFile());
  velnor::TManifestoNotasTable table;
  table.Open(BenchTableFile().string());
  int n = 0;
  // After 1000 posts the same notes come round again, keys included.
  for (auto _ : state) table.Post(NoteNumber(n++ % 1000));
  table.Close();
  std::filesystem::remove(BenchTableFile());
}
BENCHMARK(BM_ManifestoNotasPost);

void BM_ManifestoNotasList1000(benchmark::State& state) {
  std::filesystem::remove(BenchTableFile());
  velnor::TManifestoNotasTable table;
  table.Open(BenchTableFile().string());
  // The table is filled before the loop, so only reading the list is timed.
  for (int n = 0; n < 1000; ++n) table.Post(NoteNumber(n));
  for (auto _ : state) benchmark::DoNotOptimize(table.ByDataEmissao());
  table.Close();
  std::filesystem::remove(BenchTableFile());
}
BENCHMARK(BM_ManifestoNotasList1000);

}  // namespace
