// Peak resident memory of whole send runs against the fake tax authority,
// synchronous, notes of 10 items with true totals (bench/send_file_generator.h),
// printing off: a one-note send and a send of many notes, after a warm-up send.
// Prints both peaks, the many-note file's size and how much the peak grows
// over the one-note send, also as a multiple of the file's size.
//
//   send_memory_bench [<notes>] [--massif <file>]
//
// Notes are 2000 when not given; --massif runs the many-note send under
// valgrind's massif, its profile written to the file (for ms_print; the peak
// printed for that send is then valgrind's own).

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "bench/send_file_generator.h"
#include "bench/whole_run/installed_program.h"
#include "bench/whole_run/send_inputs.h"
#include "fiscal/base/kesp_exception.h"
#include "tests/support/fake_authority.h"
#include "tests/support/test_pki.h"

namespace {

constexpr int kItems = 10;

class Sends {
 public:
  Sends() {
    velnor::test::WriteBytes(program_.work() / "NFeServicos.ini",
                             velnor::test::ReadBytes(authority_.ServicesIni()));
  }

  // One send of `notes` notes; the size of its file.
  std::size_t Send(int notes, const std::vector<std::string>& under = {}) {
    const std::string file =
        velnor::bench::SendFile(notes, kItems, nextNumber_, "N", velnor::test::TestPki().cnpj);
    nextNumber_ += notes;
    velnor::test::WriteBytes(program_.work() / "envio.txt", file);
    const std::string answer = program_.Run({"envio.txt", "1"}, under);
    if (velnor::bench::AuthorisedNotes(answer) != static_cast<std::size_t>(notes))
      throw velnor::EKespException("o envio não autorizou todas as notas: " + answer.substr(0, 300));
    return file.size();
  }
  long PeakKilobytes() const { return program_.LastPeakKilobytes(); }

 private:
  velnor::bench::InstalledProgram program_{"Modo Sincrono NF-e=1\r\n"};
  // Thousands of notes take longer than the default limit.
  velnor::test::FakeAuthority authority_{{.timeLimitSeconds = 7200, .arguments = {}}};
  int nextNumber_ = 1000;
};

double Megabytes(double bytes) { return bytes / 1e6; }

}  // namespace

int main(int argc, char** argv) {
  try {
    int notes = 2000;
    std::vector<std::string> under;
    bool usage = false;
    for (int i = 1; i < argc && !usage; ++i) {
      const std::string arg = argv[i];
      if (arg == "--massif" && i + 1 < argc)
        under = {"valgrind", "--tool=massif", "--massif-out-file=" + std::string(argv[++i])};
      else if (!arg.empty() && arg.find_first_not_of("0123456789") == std::string::npos && arg.size() < 7)
        notes = std::stoi(arg);
      else
        usage = true;
    }
    if (usage || notes < 1) {
      std::fprintf(stderr, "uso: %s [<notas>] [--massif <arquivo>]\n", argv[0]);
      return 2;
    }
    Sends sends;
    sends.Send(1);  // warm-up, not counted
    sends.Send(1);
    const double one = static_cast<double>(sends.PeakKilobytes()) * 1024;
    const double bytes = static_cast<double>(sends.Send(notes, under));
    const double many = static_cast<double>(sends.PeakKilobytes()) * 1024;
    std::printf("one note:        peak %8.1f MB\n", Megabytes(one));
    std::printf("%5d notes:     peak %8.1f MB  (file %.1f MB)\n", notes, Megabytes(many), Megabytes(bytes));
    std::printf("growth:               %8.1f MB  = %.2f times the file\n", Megabytes(many - one),
                (many - one) / bytes);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
