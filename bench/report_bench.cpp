// The report engine: laying out and writing the PDF of a form with bar codes
// and a two-page item list; wrapping a long text.

#include <benchmark/benchmark.h>

#include "platform/report/fonts.h"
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

// A name of nested tags with no blank, broken into the lines of a DANFE box.
void BM_WrapLongWord(benchmark::State& state) {
  const QString text = QStringLiteral("<nivel>").repeated(state.range(0) / 7);
  const velnor::report::FontSpec font{"Arial", 7};
  for (auto _ : state) benchmark::DoNotOptimize(velnor::report::WrapText(font, text, 258, true));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WrapLongWord)->Arg(10000)->Arg(80000)->Arg(310000)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
