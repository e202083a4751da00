/*
 * Times the conversions between Windows-1252 and UTF-8, and the removal of accents, on one
 * accented line padded with blanks.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "platform/text/text_utils.h"
#include "platform/text/windows1252.h"

namespace {

// A fixed-width input line as the send file holds it (Windows-1252).
std::string SampleAnsiLine() {
  std::string line = "04000001PRODUTO DE DEMONSTRAÇÃO COM ACENTUAÇÃO ÁÉÍÓÚ ÇÃÕ";
  // Pads to 600 bytes of UTF-8, not 600 characters: the 12 accented letters take two bytes each
  // there and one in Windows-1252, so the line returned has 588 bytes.
  line.resize(600, ' ');
  return velnor::text::Utf8ToAnsi(line);
}

void BM_AnsiToUtf8(benchmark::State& state) {
  const std::string ansi = SampleAnsiLine();
  for (auto _ : state) benchmark::DoNotOptimize(velnor::text::AnsiToUtf8(ansi));
  // Throughput counts input bytes: 588 per pass here, 600 in the opposite direction.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(ansi.size()));
}
BENCHMARK(BM_AnsiToUtf8);

void BM_Utf8ToAnsi(benchmark::State& state) {
  const std::string utf8 = velnor::text::AnsiToUtf8(SampleAnsiLine());
  for (auto _ : state) benchmark::DoNotOptimize(velnor::text::Utf8ToAnsi(utf8));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(utf8.size()));
}
BENCHMARK(BM_Utf8ToAnsi);

void BM_RemoveAccents(benchmark::State& state) {
  const std::string utf8 = velnor::text::AnsiToUtf8(SampleAnsiLine());
  for (auto _ : state) benchmark::DoNotOptimize(velnor::RemoveAccents(utf8));
}
BENCHMARK(BM_RemoveAccents);

}  // namespace
