/*
 * Times reading a number written with grouping dots and a decimal comma, as a float and as a
 * Currency, and writing a float with a decimal comma.
 */
#include <benchmark/benchmark.h>

#include "fiscal/codes/number_utils.h"
#include "platform/numbers/currency.h"

namespace {

void BM_ParseFloatAnySeparator(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(velnor::ParseFloatAnySeparator("1.234.567,89"));
}
BENCHMARK(BM_ParseFloatAnySeparator);

void BM_CurrencyParse(benchmark::State& state) {
  velnor::Currency value;
  for (auto _ : state) {
    // The same text as the float parse above, so the two times compare directly.
    velnor::Currency::TryParseAnySeparator("1.234.567,89", value);
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_CurrencyParse);

void BM_FormatFloatCommaDecimal(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(velnor::FormatFloatCommaDecimal(1234567.891));
}
BENCHMARK(BM_FormatFloatCommaDecimal);

}  // namespace
