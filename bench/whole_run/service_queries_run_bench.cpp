// Whole runs of the built program, process start to return file: code 11
// (version) and code 12 (certificate expiry) from files, code 9 (service
// status) against the fake tax authority on loopback.

#include <cctype>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/whole_run/installed_program.h"
#include "tests/support/fake_authority.h"

namespace {

using velnor::bench::InstalledProgram;
using velnor::test::ReadBytes;
using velnor::test::WriteBytes;

void BM_WholeRunCode11Version(benchmark::State& state) {
  InstalledProgram program;
  double cpu = 0;
  for (auto _ : state) {
    // Each pass is a whole process run, so start-up is part of the time measured.
    const std::string answer = program.Run({"entrada.txt", "11"});
    cpu += program.LastCpuSeconds();
    // A version is recognised only by a dot in the answer: "4.0" passes, while an empty answer
    // ends the benchmark with an error.
    if (answer.find('.') == std::string::npos) {
      state.SkipWithError(("a versão não veio no retorno: " + answer).c_str());
      break;
    }
  }
  // The sum is in seconds, so 0.5 s over 10 runs gives 50 ms per run. The guard keeps a loop that
  // never ran from dividing by zero.
  if (state.iterations() > 0) state.counters["program_cpu_ms"] = cpu * 1000 / state.iterations();
}
BENCHMARK(BM_WholeRunCode11Version)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WholeRunCode12CertificateExpiry(benchmark::State& state) {
  InstalledProgram program;
  for (auto _ : state) {
    // The size is tested first, so that reading answer[2] and answer[0] stays in bounds. The cast
    // matters because isdigit is undefined for a negative char, such as the first byte of an
    // accented letter.
    const std::string answer = program.Run({"entrada.txt", "12"});
    // "dd/mm/yyyy ..."
    if (answer.size() < 3 || answer[2] != '/' || !std::isdigit(static_cast<unsigned char>(answer[0]))) {
      state.SkipWithError(("a validade do certificado não veio no retorno: " + answer).c_str());
      break;
    }
  }
}
BENCHMARK(BM_WholeRunCode12CertificateExpiry)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WholeRunCode9StatusAgainstTheFakeAuthority(benchmark::State& state) {
  InstalledProgram program;
  velnor::test::FakeAuthority authority;
  // The services file has to be in the working folder before the first run below, which already
  // queries the fake authority.
  WriteBytes(program.work() / "NFeServicos.ini", ReadBytes(authority.ServicesIni()));
  // One run ahead of the loop stops a broken setup before anything is timed. rfind from position 0
  // matches only at the start, so a 107 further on in the answer does not count.
  if (program.Run({"SP", "9"}).rfind("107 - ", 0) != 0) {
    state.SkipWithError("a consulta de status não respondeu 107");
    return;
  }
  for (auto _ : state) {
    if (program.Run({"SP", "9"}).rfind("107 - ", 0) != 0) {
      state.SkipWithError("a consulta de status não respondeu 107");
      break;
    }
  }
}
BENCHMARK(BM_WholeRunCode9StatusAgainstTheFakeAuthority)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
