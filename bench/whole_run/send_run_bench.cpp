// Whole runs of the send (code 1), process start to return file, against the
// fake tax authority on loopback: one note and fifty notes sent synchronously,
// and one note in offline contingency (no exchange) to split the figures into
// start-up, local work per note and the exchanges.

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/whole_run/installed_program.h"
#include "tests/support/example_send_input.h"
#include "tests/support/fake_authority.h"
#include "tests/support/test_pki.h"

namespace {

using velnor::bench::InstalledProgram;
using velnor::test::ReadBytes;
using velnor::test::WriteBytes;

// `count` notes numbered from `first` (each run sends new numbers: the
// authority refuses a number twice).
std::string Input(int first, int count, const std::string& form) {
  std::vector<velnor::test::SendLines> notes;
  for (int n = 0; n < count; ++n)
    notes.push_back(velnor::test::ExampleBlock({.block = 2, .number = first + n, .form = form},
                                               velnor::test::TestPki().cnpj));
  return velnor::test::SendFileText(notes);
}

void RunSends(benchmark::State& state, int notes, const std::string& form) {
  InstalledProgram program("Modo Sincrono NF-e=1\r\n");
  velnor::test::FakeAuthority authority;
  WriteBytes(program.work() / "NFeServicos.ini", ReadBytes(authority.ServicesIni()));
  // Numbers of their own per benchmark, so that runs never meet in the authority.
  static int next = 1000;
  const std::string authorised = "\r\n100\r\n";
  for (auto _ : state) {
    state.PauseTiming();
    WriteBytes(program.work() / "envio.txt", Input(next, notes, form));
    next += notes;
    state.ResumeTiming();
    const std::string answer = program.Run({"envio.txt", "1"});
    state.PauseTiming();
    std::size_t found = 0;
    for (std::size_t at = 0; (at = answer.find(authorised, at)) != std::string::npos; ++at) ++found;
    if (found != static_cast<std::size_t>(notes)) {
      state.SkipWithError(("o envio não autorizou todas as notas: " + answer.substr(0, 300)).c_str());
      break;
    }
    state.ResumeTiming();
  }
}

void BM_WholeRunSendOneNote(benchmark::State& state) { RunSends(state, 1, "1"); }
BENCHMARK(BM_WholeRunSendOneNote)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WholeRunSendOneNoteOffline(benchmark::State& state) { RunSends(state, 1, "2"); }
BENCHMARK(BM_WholeRunSendOneNoteOffline)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WholeRunSendFiftyNotes(benchmark::State& state) { RunSends(state, 50, "1"); }
BENCHMARK(BM_WholeRunSendFiftyNotes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_WholeRunSendFiftyNotesOffline(benchmark::State& state) { RunSends(state, 50, "2"); }
BENCHMARK(BM_WholeRunSendFiftyNotesOffline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
