// Instructions a send executes, counted by callgrind (the host's counters may
// be missing; the count does not depend on the host's speed): code 11, and
// sends of one and of eleven notes against the fake tax authority, synchronous,
// notes of 10 items with true totals (bench/send_file_generator.h) and no
// display, first previewed (the pages are laid out, nothing is shown), then
// printed as PDF. The sends run on three installations: the editable forms (the
// settings' default), the built-in forms ("[Danfe] Modelo 2=1"), and the
// built-in forms with a 493 x 312 JPEG as the logo beside the program. Prints
// each run's total, the dynamic linker's own share (the instructions of its
// object's functions) and the instructions that each note past the first adds.
//
//   send_instructions_bench [--keep <folder>] [--only editable|builtin|logo]
//
// --keep leaves the callgrind profiles (<installation>_<case>.out) in the folder, for
// callgrind_annotate; --only measures the sends of one installation (and no
// code 11).

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/instructions/callgrind_profile.h"
#include "bench/instructions/logo_picture.h"
#include "bench/send_file_generator.h"
#include "bench/whole_run/installed_program.h"
#include "bench/whole_run/send_inputs.h"
#include "fiscal/base/kesp_exception.h"
#include "tests/support/fake_authority.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using velnor::bench::CallgrindProfile;
using velnor::bench::InstalledProgram;

constexpr int kItems = 10;

struct Case {
  const char* name;
  const char* file;
  int notes;  // 0: code 11
  bool pdf;
};

constexpr Case kCode11{"code 11", "code11", 0, false};

// An installation whose sends are measured: one note and eleven, for the cost
// of a note past the first, previewed and as PDF.
struct Installation {
  const char* name;       // as --only names it, and its profiles' prefix
  const char* title;      // printed above its runs
  const char* settings;   // lines of section "WebServices" and after
  bool logo;              // Logo_Danfe_NFE.jpg beside the program
};

constexpr Installation kInstallations[] = {
    {"editable", "editable forms", "Modo Sincrono NF-e=1\r\n", false},
    {"builtin", "built-in forms ([Danfe] Modelo 2=1)", "Modo Sincrono NF-e=1\r\n[Danfe]\r\nModelo 2=1\r\n", false},
    {"logo", "built-in forms, 493 x 312 JPEG logo", "Modo Sincrono NF-e=1\r\n[Danfe]\r\nModelo 2=1\r\n", true},
};

constexpr Case kSends[][2] = {
    {{"one note, preview", "one_note", 1, false}, {"eleven notes, preview", "eleven_notes", 11, false}},
    {{"one note, PDF", "one_note_pdf", 1, true}, {"eleven notes, PDF", "eleven_notes_pdf", 11, true}},
};

double Millions(std::uint64_t count) { return static_cast<double>(count) / 1e6; }

class Runs {
 public:
  Runs(fs::path folder, const Installation& installation, velnor::test::FakeAuthority& authority)
      : folder_(std::move(folder)), prefix_(installation.name), program_(installation.settings) {
    velnor::test::WriteBytes(program_.work() / "NFeServicos.ini", velnor::test::ReadBytes(authority.ServicesIni()));
    if (installation.logo) program_.PutBesideProgram("Logo_Danfe_NFE.jpg", velnor::bench::LogoJpeg(493, 312));
    // A first send, not counted: the runs measured find an installation in use.
    Send(1, false, {});
  }

  // One run of the case under callgrind; its profile.
  CallgrindProfile Measure(const Case& c) {
    const fs::path profile = folder_ / (prefix_ + "_" + c.file + ".out");
    const std::vector<std::string> callgrind{"valgrind", "--tool=callgrind",
                                             "--callgrind-out-file=" + profile.string()};
    if (c.notes == 0) {
      if (program_.Run({"entrada.txt", "11"}, callgrind).find('.') == std::string::npos)
        throw velnor::EKespException("a versão não veio no retorno");
    } else {
      Send(c.notes, c.pdf, callgrind);
    }
    return velnor::bench::ReadCallgrindProfile(profile);
  }

 private:
  void Send(int notes, bool pdf, const std::vector<std::string>& under) {
    velnor::test::WriteBytes(program_.work() / "envio.txt",
                             velnor::bench::SendFile(notes, kItems, nextNumber_, pdf ? "S4" : "S",
                                                     velnor::test::TestPki().cnpj));
    nextNumber_ += notes;
    const std::string answer = program_.Run({"envio.txt", "1"}, under);
    if (velnor::bench::AuthorisedNotes(answer) != static_cast<std::size_t>(notes))
      throw velnor::EKespException("o envio não autorizou todas as notas: " + answer.substr(0, 300));
  }

  fs::path folder_;
  std::string prefix_;
  InstalledProgram program_;
  // Each installation numbers its notes apart, as the authority refuses a number twice.
  static inline int nextNumber_ = 1000;
};

void PrintLine(const char* name, const CallgrindProfile& p) {
  std::printf("%-24s %12.1f M %22.1f M\n", name, Millions(p.total), Millions(p.SelfOf("ld-linux")));
}

}  // namespace

int main(int argc, char** argv) {
  try {
    velnor::test::TempDir scratch;
    fs::path folder = scratch.path();
    std::string only;
    bool usage = false;
    for (int i = 1; i < argc; ++i) {
      const std::string_view option = argv[i];
      if (option == "--keep" && i + 1 < argc) {
        folder = argv[++i];
        fs::create_directories(folder);
      } else if (option == "--only" && i + 1 < argc) {
        only = argv[++i];
      } else {
        usage = true;
      }
    }
    bool known = only.empty();
    for (const Installation& installation : kInstallations) known = known || only == installation.name;
    if (usage || !known) {
      std::fprintf(stderr, "uso: %s [--keep <pasta>] [--only editable|builtin|logo]\n", argv[0]);
      return 2;
    }
    velnor::test::FakeAuthority authority;
    std::printf("%-24s %14s %24s\n", "run", "instructions", "dynamic linker (own)");
    for (const Installation& installation : kInstallations) {
      if (!only.empty() && only != installation.name) continue;
      Runs runs(folder, installation, authority);
      if (only.empty() && &installation == &kInstallations[0]) PrintLine(kCode11.name, runs.Measure(kCode11));
      std::printf("%s:\n", installation.title);
      for (const auto& [one, eleven] : kSends) {
        const CallgrindProfile first = runs.Measure(one);
        PrintLine(one.name, first);
        const CallgrindProfile all = runs.Measure(eleven);
        PrintLine(eleven.name, all);
        std::printf("%-24s %12.1f M\n", one.pdf ? "  per extra note, PDF" : "  per extra note, preview",
                    (Millions(all.total) - Millions(first.total)) / (eleven.notes - one.notes));
      }
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
