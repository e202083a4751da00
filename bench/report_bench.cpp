// The report engine: laying out and writing the PDF of a form with bar codes
// and a two-page item list.

#include <benchmark/benchmark.h>

#include "platform/report/report_output.h"
#include "tests/platform_report/test_form.h"

namespace {

void BM_ReportLayout(benchmark::State& state) {
  for (auto _ : state) {
    velnor::test::TestForm form(60);
    benchmark::DoNotOptimize(form.report().Prepare());
  }
}
BENCHMARK(BM_ReportLayout)->Unit(benchmark::kMicrosecond);

void BM_ReportPdf(benchmark::State& state) {
  velnor::report::PdfInfo info;
  info.title = "DANFE - Nota fiscal nº 000.000.007";
  for (auto _ : state) {
    velnor::test::TestForm form(60);
    benchmark::DoNotOptimize(velnor::report::RenderPdf(form.report().Prepare(), info));
  }
}
BENCHMARK(BM_ReportPdf)->Unit(benchmark::kMillisecond);

}  // namespace
