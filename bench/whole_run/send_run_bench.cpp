// Whole runs of the send (code 1), process start to return file, against the
// fake tax authority on loopback: one note and fifty notes sent synchronously,
// and one note in offline contingency (no exchange) to split the figures into
// start-up, local work per note and the exchanges; then files of 10, 50 and
// 400 notes of 10 items, for the program's own CPU time per note; and a
// one-note send printed as PDF paired with code 11, for the ratio of the two.

#include <linux/magic.h>
#include <sys/vfs.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <cstddef>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/whole_run/installed_program.h"
#include "bench/whole_run/send_inputs.h"
#include "tests/support/fake_authority.h"
#include "tests/support/test_pki.h"

namespace {

using velnor::bench::AuthorisedNotes;
using velnor::bench::InstalledProgram;
using velnor::bench::PrintedAsPdf;
using velnor::test::ReadBytes;
using velnor::test::WriteBytes;

// Numbers of their own per run, so that runs never meet in the authority.
int NextNumbers(int count) {
  static int next = 1000;
  const int first = next;
  next += count;
  return first;
}

// One send run of `notes` notes; false (the benchmark stopped with the answer)
// unless every note was authorised.
bool SendOnce(benchmark::State& state, InstalledProgram& program, int notes, const std::string& form,
              int items) {
  WriteBytes(program.work() / "envio.txt", velnor::bench::SendInput(NextNumbers(notes), notes, form, items));
  const std::string answer = program.Run({"envio.txt", "1"});
  if (AuthorisedNotes(answer) == static_cast<std::size_t>(notes)) return true;
  state.SkipWithError(("o envio não autorizou todas as notas: " + answer.substr(0, 300)).c_str());
  return false;
}

// Whole runs; "program_cpu_ms" is the program's own CPU time (user and system)
// per run, without the fake authority's.
void RunSends(benchmark::State& state, int notes, const std::string& form) {
  InstalledProgram program("Modo Sincrono NF-e=1\r\n");
  velnor::test::FakeAuthority authority;
  WriteBytes(program.work() / "NFeServicos.ini", ReadBytes(authority.ServicesIni()));
  double cpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    WriteBytes(program.work() / "envio.txt", velnor::bench::SendInput(NextNumbers(notes), notes, form));
    state.ResumeTiming();
    const std::string answer = program.Run({"envio.txt", "1"});
    state.PauseTiming();
    cpu += program.LastCpuSeconds();
    if (AuthorisedNotes(answer) != static_cast<std::size_t>(notes)) {
      state.SkipWithError(("o envio não autorizou todas as notas: " + answer.substr(0, 300)).c_str());
      break;
    }
    state.ResumeTiming();
  }
  if (state.iterations() > 0) state.counters["program_cpu_ms"] = cpu * 1000 / state.iterations();
}

// Sends of state.range(0) notes of 10 items each, print flag on (preview) and
// no display. Each iteration also sends one such note alone (not timed), so
// that "cpu_per_extra_note_ms" is the program's own CPU time that each note
// past the first adds: (cpu of the run - cpu of one note) / (notes - 1). Both
// are the least of the iterations: a busy machine only ever adds time.
void BM_WholeRunSendTenItemNotes(benchmark::State& state) {
  const int notes = static_cast<int>(state.range(0));
  InstalledProgram program("Modo Sincrono NF-e=1\r\n");
  velnor::test::FakeAuthority authority;
  WriteBytes(program.work() / "NFeServicos.ini", ReadBytes(authority.ServicesIni()));
  double many = 0;
  double one = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!SendOnce(state, program, 1, "1", 10)) break;
    one = one == 0 ? program.LastCpuSeconds() : std::min(one, program.LastCpuSeconds());
    state.ResumeTiming();
    if (!SendOnce(state, program, notes, "1", 10)) break;
    many = many == 0 ? program.LastCpuSeconds() : std::min(many, program.LastCpuSeconds());
  }
  if (state.iterations() == 0 || notes < 2) return;
  state.counters["program_cpu_ms"] = many * 1000;
  state.counters["cpu_one_note_ms"] = one * 1000;
  state.counters["cpu_per_extra_note_ms"] = (many - one) * 1000 / (notes - 1);
}
BENCHMARK(BM_WholeRunSendTenItemNotes)->Arg(10)->Arg(50)->Arg(400)->Unit(benchmark::kMillisecond)
    ->UseRealTime()->Iterations(5);

void BM_WholeRunSendOneNote(benchmark::State& state) { RunSends(state, 1, "1"); }
BENCHMARK(BM_WholeRunSendOneNote)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WholeRunSendOneNoteOffline(benchmark::State& state) { RunSends(state, 1, "2"); }
BENCHMARK(BM_WholeRunSendOneNoteOffline)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WholeRunSendFiftyNotes(benchmark::State& state) { RunSends(state, 50, "1"); }
BENCHMARK(BM_WholeRunSendFiftyNotes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_WholeRunSendFiftyNotesOffline(benchmark::State& state) { RunSends(state, 50, "2"); }
BENCHMARK(BM_WholeRunSendFiftyNotesOffline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

double Median(std::vector<double> values);

// The program installed with its folders (program, archive, working and return
// folders) below `base`, on that folder's file system.
std::unique_ptr<InstalledProgram> InstalledBelow(const std::string& base) {
  const char* was = std::getenv("TMPDIR");
  const std::string kept = was != nullptr ? was : "";
  ::setenv("TMPDIR", base.c_str(), 1);
  auto program = std::make_unique<InstalledProgram>("Modo Sincrono NF-e=1\r\n");
  if (was != nullptr)
    ::setenv("TMPDIR", kept.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
  return program;
}

bool OnTmpfs(const std::string& folder) {
  struct statfs info {};
  return ::statfs(folder.c_str(), &info) == 0 && info.f_type == TMPFS_MAGIC;
}

// A send of fifty notes on a disk's file system (VELNOR_BENCH_DISK_FOLDER,
// /var/tmp when unset) and the same send on tmpfs (/dev/shm), in turn, the
// order swapped every iteration: what the syncs cost. "disk_ms" and
// "tmpfs_ms" are the medians of each one's wall time, "ratio" the median of
// the pairs' ratios (disk / tmpfs).
void BM_WholeRunSendFiftyNotesOnDiskBesideTmpfs(benchmark::State& state) {
  const char* named = std::getenv("VELNOR_BENCH_DISK_FOLDER");
  const std::string diskFolder = named != nullptr && *named != '\0' ? named : "/var/tmp";
  if (OnTmpfs(diskFolder) || !OnTmpfs("/dev/shm")) {
    state.SkipWithError(("sem disco e tmpfs lado a lado: " + diskFolder + " e /dev/shm").c_str());
    return;
  }
  velnor::test::FakeAuthority authority;
  std::unique_ptr<InstalledProgram> disk = InstalledBelow(diskFolder), memory = InstalledBelow("/dev/shm");
  for (InstalledProgram* program : {disk.get(), memory.get()})
    WriteBytes(program->work() / "NFeServicos.ini", ReadBytes(authority.ServicesIni()));
  std::vector<double> ratios, diskWall, memoryWall;
  bool diskFirst = true;
  for (auto _ : state) {
    double wall[2] = {0, 0};  // disk, tmpfs
    for (int turn = 0; turn < 2; ++turn) {
      const bool onDisk = (turn == 0) == diskFirst;
      InstalledProgram& program = onDisk ? *disk : *memory;
      if (!SendOnce(state, program, 50, "1", 1)) return;
      wall[onDisk ? 0 : 1] = program.LastWallSeconds();
    }
    diskFirst = !diskFirst;
    diskWall.push_back(wall[0] * 1000);
    memoryWall.push_back(wall[1] * 1000);
    ratios.push_back(wall[0] / wall[1]);
  }
  state.counters["ratio"] = Median(ratios);
  state.counters["disk_ms"] = Median(diskWall);
  state.counters["tmpfs_ms"] = Median(memoryWall);
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t half = values.size() / 2;
  return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

// A one-note send, print on as PDF with no display, and code 11 (the version,
// the least a run does), in turn, the order swapped every iteration so that a
// drift of the machine's speed weighs on both alike. "ratio" is the median of
// the pairs' wall-time ratios (send / code 11); the medians of each one's wall
// and CPU milliseconds and page faults are given beside it.
void BM_WholeRunOneNotePrintedBesideCode11(benchmark::State& state) {
  InstalledProgram program("Modo Sincrono NF-e=1\r\n");
  velnor::test::FakeAuthority authority;
  WriteBytes(program.work() / "NFeServicos.ini", ReadBytes(authority.ServicesIni()));
  std::vector<double> ratios, sendWall, sendCpu, sendFaults, versionWall, versionCpu, versionFaults;
  bool sendFirst = true;
  for (auto _ : state) {
    state.PauseTiming();
    WriteBytes(program.work() / "envio.txt", PrintedAsPdf(velnor::bench::SendInput(NextNumbers(1), 1, "1")));
    state.ResumeTiming();
    double send = 0;
    double version = 0;
    for (int turn = 0; turn < 2; ++turn) {
      if ((turn == 0) == sendFirst) {
        const std::string answer = program.Run({"envio.txt", "1"});
        if (answer.find("\r\n100\r\n") == std::string::npos) {
          state.SkipWithError(("o envio não autorizou a nota: " + answer.substr(0, 300)).c_str());
          return;
        }
        send = program.LastWallSeconds();
        sendCpu.push_back(program.LastCpuSeconds() * 1000);
        sendFaults.push_back(static_cast<double>(program.LastPageFaults()));
      } else {
        if (program.Run({"entrada.txt", "11"}).find('.') == std::string::npos) {
          state.SkipWithError("a versão não veio no retorno");
          return;
        }
        version = program.LastWallSeconds();
        versionCpu.push_back(program.LastCpuSeconds() * 1000);
        versionFaults.push_back(static_cast<double>(program.LastPageFaults()));
      }
    }
    sendFirst = !sendFirst;
    sendWall.push_back(send * 1000);
    versionWall.push_back(version * 1000);
    ratios.push_back(send / version);
  }
  state.counters["ratio"] = Median(ratios);
  state.counters["send_wall_ms"] = Median(sendWall);
  state.counters["code11_wall_ms"] = Median(versionWall);
  state.counters["send_cpu_ms"] = Median(sendCpu);
  state.counters["code11_cpu_ms"] = Median(versionCpu);
  state.counters["send_page_faults"] = Median(sendFaults);
  state.counters["code11_page_faults"] = Median(versionFaults);
}
BENCHMARK(BM_WholeRunSendFiftyNotesOnDiskBesideTmpfs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

BENCHMARK(BM_WholeRunOneNotePrintedBesideCode11)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(15);

}  // namespace
