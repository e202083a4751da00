// Whole runs of the built program, process start to return file: code 11
// (version) and code 12 (certificate expiry) from files, code 9 (service
// status) against the fake tax authority on loopback.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/text/windows1252.h"
#include "tests/support/fake_authority.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_pki.h"

extern char** environ;

namespace {

using velnor::test::ReadBytes;
using velnor::test::WriteBytes;

// The program installed in a folder of its own, run from a working folder.
class InstalledProgram {
 public:
  InstalledProgram() {
    std::filesystem::copy_file(VELNOR_EXECUTABLE, program_ / "velnor");
    std::filesystem::create_directory_symlink(
        std::filesystem::path(VELNOR_EXECUTABLE).parent_path() / "Schemas", program_ / "Schemas");
    std::filesystem::create_directory(program_ / "ICP-Brasil");
    std::filesystem::copy_file(velnor::test::TestPki().ca_cert, program_ / "ICP-Brasil" / "raiz.pem");
    const auto& pki = velnor::test::TestPki();
    WriteBytes(program_ / "VELNOR.INI",
               velnor::text::Utf8ToAnsi("[Diretórios]\r\nRecibo=" + work_.folder() +
                                        "\r\nArquivo_PFX=" + pki.company_pfx.string() +
                                        "\r\nSenha_Arq_PFX=" + pki.password +
                                        "\r\n[SSL]\r\nSSLLib=OpenSSL\r\n[WebServices]\r\nVersaoLeiaute=4.00\r\n"));
    WriteBytes(work_ / "entrada.txt", "01VERSAOVELNOR\r\n");
  }

  const velnor::test::TempDir& work() const { return work_; }

  // One run; the return file's bytes.
  std::string Run(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{(program_ / "velnor").string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, work_.path().c_str());
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("velnor não iniciou");
    int status = 0;
    waitpid(pid, &status, 0);
    return ReadBytes(work_ / "recibo.txt");
  }

 private:
  velnor::test::TempDir program_;
  velnor::test::TempDir work_;
};

void BM_WholeRunCode11Version(benchmark::State& state) {
  InstalledProgram program;
  for (auto _ : state) benchmark::DoNotOptimize(program.Run({"entrada.txt", "11"}));
}
BENCHMARK(BM_WholeRunCode11Version)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WholeRunCode12CertificateExpiry(benchmark::State& state) {
  InstalledProgram program;
  for (auto _ : state) benchmark::DoNotOptimize(program.Run({"entrada.txt", "12"}));
}
BENCHMARK(BM_WholeRunCode12CertificateExpiry)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WholeRunCode9StatusAgainstTheFakeAuthority(benchmark::State& state) {
  InstalledProgram program;
  velnor::test::FakeAuthority authority;
  WriteBytes(program.work() / "NFeServicos.ini", ReadBytes(authority.ServicesIni()));
  if (program.Run({"SP", "9"}).rfind("107 - ", 0) != 0) {
    state.SkipWithError("a consulta de status não respondeu 107");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(program.Run({"SP", "9"}));
}
BENCHMARK(BM_WholeRunCode9StatusAgainstTheFakeAuthority)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
