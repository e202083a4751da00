// Every operation that reaches the authority, run under each fault the
// process may meet: stdout or stderr a pipe its reader closed, /dev/full, or
// closed; a file size limit at each size of the files the run writes; fewer
// open files and less address space, stepped down until the run refuses; a
// kill at each of its renames (strace's injection), followed by a query and a
// clean run again. For every row: what the authority holds is what the run
// reported, or the run ended above 0 and never by a signal of its own writing;
// every registered document is filed once after the runs that follow; the
// journal and the log end in whole lines.
//
// A voiding killed or failed between the authority's answer and its filing
// cannot be filed by a later run (no service gives its protocol again): its
// protocol must have been told on stderr or in the log.
//
// The rows are sampled where the whole product would take too long: at most
// five file sizes (the smallest, the largest, the journal's and two between),
// open files from 32 down in steps of 4, address space from 600 MB down to 100
// MB in steps of 50 MB (each row does its work or ends with 2 saying memory is
// short), and every rename.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/operation_runs.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;
using test::AnswerLines;
using test::ReadBytes;

// What a standard stream of the run is.
enum class Stream { kFile, kClosedPipe, kFull, kClosed };

struct Fault {
  std::string name;
  Stream out = Stream::kFile, err = Stream::kFile;
  rlim_t fileSize = RLIM_INFINITY, openFiles = RLIM_INFINITY, addressSpace = RLIM_INFINITY;
  int killAtRename = 0;  // the rename the run is killed at, 0 for none
};

struct Ended {
  int status = -1;  // the exit status; 128 + the signal when one ended it
  bool signalled = false;
  std::string err;
};

// One operation a shard: seven reach the authority today.
constexpr int kShards = 7;

// The address space a sanitized build holds before a program's first line (the
// sanitizer's shadow and allocator: terabytes), as this test's own sanitized
// process measures it: a limit on the program's address space counts from
// there. None in a plain build.
rlim_t SanitizerReservation() {
  if (!test::kSanitizedBuild) return 0;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmSize:")) return static_cast<rlim_t>(std::stoull(line.substr(7))) << 10;
  return 0;
}

class ProcessFaultsCliTest : public test::OperationRunsTest, public ::testing::WithParamInterface<int> {
 protected:
  // Runs the program in the working folder under `fault`.
  Ended RunUnder(const std::string& arguments, const Fault& fault) {
    std::vector<std::string> args;
    if (fault.killAtRename > 0) {
      const std::string when = std::to_string(fault.killAtRename);
      args = {"/usr/bin/strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=rename,renameat,renameat2",
              "-e", "inject=rename,renameat,renameat2:signal=SIGKILL:when=" + when};
    }
    args.push_back((program_ / "velnor").string());
    std::istringstream words(arguments);
    for (std::string word; words >> word;) args.push_back(word);
    std::vector<std::string> environment{"PATH=/usr/bin:/bin", "HOME=" + work_.path().string(),
                                         "XDG_CONFIG_HOME=" + (work_ / "config").string(),
                                         "XDG_DATA_HOME=" + (work_ / "data").string(), "TZ=America/Sao_Paulo"};
    for (std::string& entry : test::SanitizerEnvironment(fault.killAtRename > 0)) environment.push_back(entry);
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string errFile = (work_ / "erro.txt").string(), outFile = (work_ / "saida.txt").string();
    int pipes[2][2] = {{-1, -1}, {-1, -1}};
    for (int i = 0; i < 2; ++i)
      if ((i == 0 ? fault.out : fault.err) == Stream::kClosedPipe && ::pipe(pipes[i]) != 0) ADD_FAILURE();
    const int outFd = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFd = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int fullFd = ::open("/dev/full", O_WRONLY);
    const std::string folder = work_.path().string();
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::chdir(folder.c_str()) != 0) ::_exit(126);
      const Stream streams[2] = {fault.out, fault.err};
      const int files[2] = {outFd, errFd};
      for (int i = 0; i < 2; ++i) {
        const int target = i + 1;
        switch (streams[i]) {
          case Stream::kFile: ::dup2(files[i], target); break;
          case Stream::kClosedPipe: ::dup2(pipes[i][1], target); break;
          case Stream::kFull: ::dup2(fullFd, target); break;
          case Stream::kClosed: ::close(target); break;
        }
      }
      for (int fd : {outFd, errFd, fullFd, pipes[0][0], pipes[0][1], pipes[1][0], pipes[1][1]})
        if (fd > 2) ::close(fd);
      const rlimit size{fault.fileSize, fault.fileSize}, files_{fault.openFiles, fault.openFiles},
          space{fault.addressSpace, fault.addressSpace};
      if (fault.fileSize != RLIM_INFINITY) ::setrlimit(RLIMIT_FSIZE, &size);
      if (fault.openFiles != RLIM_INFINITY) ::setrlimit(RLIMIT_NOFILE, &files_);
      if (fault.addressSpace != RLIM_INFINITY) ::setrlimit(RLIMIT_AS, &space);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
    // The pipes' readers are gone before the run writes.
    for (auto& pipe : pipes)
      for (int fd : pipe)
        if (fd >= 0) ::close(fd);
    for (int fd : {outFd, errFd, fullFd})
      if (fd >= 0) ::close(fd);
    Ended ended;
    int raw = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (::waitpid(pid, &raw, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &raw, 0);
        ADD_FAILURE() << fault.name << ": a execução não terminou";
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ended.signalled = WIFSIGNALED(raw);
    ended.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    ended.err = ReadBytes(errFile);
    return ended;
  }

  // Whether the authority registered, during the records from `from` on,
  // what `code` asks of it; for a query, whether it holds the note authorised.
  bool Registered(int code, std::size_t from) const {
    if (code == 2) return true;
    const std::vector<test::AuthorityRecord> records = authority_->Records();
    for (std::size_t i = from; i < records.size(); ++i) {
      const test::AuthorityRecord& r = records[i];
      // The send's one new note, taken: the fake authorises every such note.
      if ((code == 1 && r.service == "autorizacao" && r.cStat > 0) ||
          // A batch of events processed: the fake registers each valid event.
          ((code == 5 || code == 7 || code == 31) && r.service == "evento" && r.cStat == 128) ||
          (code == 6 && r.service == "inutilizacao" && r.cStat == 102))
        return true;
    }
    return false;
  }

  // Whether ReportsDone and Registered tell what `code` did; any other code's
  // answer is the one of its clean run.
  static bool Judged(int code) {
    for (const int judged : {1, 2, 5, 6, 7, 31})
      if (code == judged) return true;
    return false;
  }

  // Whether the answer reports what `code` asks as done.
  static bool ReportsDone(int code, const std::string& answer) {
    const std::vector<std::string> lines = AnswerLines(answer);
    switch (code) {
      case 1: return lines.size() >= 2 && lines[1] == "100";
      // An error answer claims nothing of the note; a status must be the authority's.
      case 2: return lines.size() < 2 || lines[1].empty() || lines[1].find_first_not_of("0123456789") != std::string::npos ||
                     lines[1] == "100";
      case 5: return answer.starts_with("135 - Cancelamento");
      case 6: return answer.starts_with("102-");
      case 7:
      case 31: return answer.find("\r\n135\r\n") != std::string::npos;
      default: return false;
    }
  }

  // The files of the trace's renames and writes below the run's folders, by size.
  std::vector<std::uintmax_t> WrittenSizes(const fs::path& trace) const {
    std::set<std::uintmax_t> sizes;
    std::istringstream lines(ReadBytes(trace));
    for (std::string line; std::getline(lines, line);) {
      const std::size_t first = line.find(' '), second = line.find(' ', first + 1);
      if (second == std::string::npos) continue;
      const std::string kind = line.substr(first + 1, second - first - 1);
      const fs::path path = line.substr(second + 1);
      std::error_code error;
      if ((kind == "renomear" || kind == "gravar") && fs::is_regular_file(path, error))
        sizes.insert(fs::file_size(path, error));
    }
    return {sizes.begin(), sizes.end()};
  }

  static int Renames(const fs::path& trace) {
    std::istringstream lines(ReadBytes(trace));
    int count = 0;
    for (std::string line; std::getline(lines, line);)
      if (line.find(" renomear ") != std::string::npos) ++count;
    return count;
  }

  // The rows of `code`, from its clean run traced.
  std::vector<Fault> Faults(int code) {
    std::vector<Fault> faults;
    for (const auto& [stream, name] : std::vector<std::pair<Stream, std::string>>{
             {Stream::kClosedPipe, "um pipe fechado"}, {Stream::kFull, "/dev/full"}, {Stream::kClosed, "fechado"}}) {
      faults.push_back({.name = "stdout " + name, .out = stream});
      faults.push_back({.name = "stderr " + name, .err = stream});
    }
    const fs::path trace = work_ / "limpa.txt";
    const std::string arguments = Prepare(code, 700 + 100 * GetParam());
    const std::size_t prepared = authority_->Records().size();
    const test::RunResult clean = RunVelnor(arguments, "VELNOR_FILE_TRACE='" + trace.string() + "' ");
    EXPECT_LT(clean.status, 2) << clean.err;
    cleanAnswer_ = AnswerText();
    reachesAuthority_ = authority_->Records().size() > prepared;
    std::vector<std::uintmax_t> sizes = WrittenSizes(trace);
    std::vector<std::uintmax_t> sampled;
    if (!sizes.empty()) {
      for (std::size_t at : {std::size_t{0}, sizes.size() / 3, 2 * sizes.size() / 3, sizes.size() - 1})
        sampled.push_back(sizes[at]);
    }
    std::error_code error;
    if (fs::exists(program_ / "retorno.txt")) sampled.push_back(fs::file_size(program_ / "retorno.txt", error));
    std::sort(sampled.begin(), sampled.end());
    sampled.erase(std::unique(sampled.begin(), sampled.end()), sampled.end());
    for (const std::uintmax_t size : sampled)
      faults.push_back({.name = "ulimit -f " + std::to_string(size) + " bytes", .fileSize = size});
    for (rlim_t files = 32; files >= 4; files -= 4)
      faults.push_back({.name = "ulimit -n " + std::to_string(files), .openFiles = files});
    const rlim_t reserved = SanitizerReservation();
    for (rlim_t mb = 600; mb >= 100; mb -= 50)
      faults.push_back({.name = "ulimit -v " + std::to_string(mb) + " MB", .addressSpace = reserved + (mb << 20)});
    const int renames = Renames(trace);
    renames_ = renames;
    for (int n = 1; n <= renames; ++n) faults.push_back({.name = "morta no rename " + std::to_string(n), .killAtRename = n});
    return faults;
  }

  static bool WholeLines(const fs::path& file) {
    const std::string bytes = ReadBytes(file);
    return bytes.empty() || bytes.ends_with("\r\n");
  }

  // The query of the note `key`; its answer.
  std::string Query(const std::string& key) {
    Input({test::FixedWidthLine("13").At(3, key).At(47, "SP").At(49, test::TestPki().cnpj).At(63, "1").At(64, "N")});
    const test::RunResult r = Run(2);
    EXPECT_LT(r.status, 2) << r.err;
    return AnswerText();
  }

  // The rows of `code`; false when its clean run does not reach the authority.
  bool RunRows(int code) {
    reachesAuthority_ = false;
    StartAuthorityFor(code);
    const std::vector<Fault> faults = Faults(code);
    if (HasFatalFailure() || !reachesAuthority_) return false;
    EXPECT_GT(renames_, 0);
    int row = 0;
    for (const Fault& fault : faults) {
      ++row;
      SCOPED_TRACE("código " + std::to_string(code) + ", " + fault.name);
      const std::string arguments = Prepare(code, 700 + 100 * GetParam() + row);
      const std::string subject = subject_;
      const std::string input = ReadBytes(work_ / "entrada.txt");
      const std::size_t from = authority_->Records().size();
      const Ended first = RunUnder(arguments, fault);
      const std::string answer = AnswerText();
      // No signal of the run's own writing, nor a crash: a kill is the test's.
      if (fault.killAtRename == 0) {
        EXPECT_FALSE(first.signalled) << first.status << " " << first.err;
      }
      const bool registered = Registered(code, from);
      if (first.status == 0) {
        std::string taken;
        const std::vector<test::AuthorityRecord> records = authority_->Records();
        for (std::size_t i = from; i < records.size(); ++i)
          taken += records[i].service + " " + std::to_string(records[i].cStat) + "; ";
        EXPECT_EQ(ReportsDone(code, answer), registered) << answer << first.err << "\nSEFAZ: " << taken;
      }
      // Short of memory, the run does what was asked or says it lacks memory:
      // never an answer the authority did not give (a service "inoperante").
      if (fault.addressSpace != RLIM_INFINITY) {
        if (first.status == 2) {
          EXPECT_NE(first.err.find("Memória insuficiente"), std::string::npos) << first.err;
        } else if (Judged(code)) {
          EXPECT_TRUE(registered && ReportsDone(code, answer)) << first.status << " " << answer << first.err;
        } else {
          EXPECT_EQ(answer, cleanAnswer_) << first.status << " " << first.err;
        }
      }
      EXPECT_TRUE(WholeLines(program_ / "retorno.txt"));
      EXPECT_TRUE(WholeLines(program_ / "LOG_VELNOR.TXT"));
      // An event the authority holds is filed by the note's query.
      if ((code == 5 || code == 7) && registered) {
        Query(subject);
        EXPECT_EQ(FiledFor(subject).size(), 1u) << "evento não arquivado pela consulta";
        test::WriteBytes(work_ / "entrada.txt", input);
      }
      // Run again clean: what the authority registered is filed once.
      const test::RunResult again = RunVelnor(arguments);
      EXPECT_LT(again.status, 2) << again.err;
      const std::vector<std::string> lines = AnswerLines(AnswerText());
      if (code == 31) {
        EXPECT_TRUE(fs::exists(KeptManifestation("210210", subject)));
      } else if (code == 1) {
        EXPECT_FALSE(lines.empty());
        if (!lines.empty()) {
          EXPECT_EQ(FiledFor(lines[0]).size(), 1u) << AnswerText();
        }
      } else if (code == 6 && registered && FiledFor(subject).empty()) {
        // No service gives a voiding's protocol again: the first run told it
        // where it could, and the run again says it is not on file.
        const std::string told = first.err + text::AnsiToUtf8(ReadBytes(program_ / "LOG_VELNOR.TXT"));
        EXPECT_NE(told.find("registrada pela SEFAZ, protocolo"), std::string::npos) << first.err;
        EXPECT_EQ(again.status, 1);
        EXPECT_NE(AnswerText().find("o protocolo da inutilização não está no arquivo"), std::string::npos);
      } else if (code == 2 || code == 5 || code == 6 || code == 7) {
        EXPECT_EQ(FiledFor(subject).size(), 1u) << AnswerText();
      }
      if (HasFatalFailure()) return true;
    }
    std::cout << "código " << code << ": " << faults.size() << " falhas\n";
    return true;
  }

  bool reachesAuthority_ = false;
  int renames_ = 0;
  std::string cleanAnswer_;  // of the code's clean run
};

TEST_P(ProcessFaultsCliTest, EachOperationUnderEachFault) {
  const std::vector<int> codes = ProgramCodes();
  ASSERT_GE(codes.size(), 10u);
  // The operations whose clean run reaches the authority, dealt to the shards.
  std::vector<int> reaching;
  for (const int code : codes) {
    ASSERT_TRUE(HasInput(code)) << "o código " << code << " não tem entrada neste teste";
    StartAuthorityFor(code);
    const std::string arguments = Prepare(code, 600 + code);
    const std::size_t prepared = authority_->Records().size();
    RunVelnor(arguments);
    if (authority_->Records().size() > prepared) reaching.push_back(code);
    authority_.reset();
  }
  ASSERT_GE(reaching.size(), 6u);
  std::cout << "operações que chamam a SEFAZ: " << reaching.size() << "\n";
  for (std::size_t i = static_cast<std::size_t>(GetParam()); i < reaching.size(); i += kShards) {
    SCOPED_TRACE("código " + std::to_string(reaching[i]));
    EXPECT_TRUE(RunRows(reaching[i]));
    authority_.reset();
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Operacoes, ProcessFaultsCliTest, ::testing::Range(0, kShards));

// The notes of a two-note file, printed (the preview's notice goes to stderr
// first), with stderr a pipe its reader closed: both are sent and filed.
class TwoNotesCliTest : public ProcessFaultsCliTest {};

TEST_F(TwoNotesCliTest, StderrAClosedPipeEndsNothing) {
  StartAuthorityFor(1);
  const std::string cnpj = test::TestPki().cnpj;
  test::WriteBytes(work_ / "entrada.txt",
                   test::SendFileText({test::ExampleBlock(test::ExampleNote{.block = 2, .number = 811}, cnpj),
                                       test::ExampleBlock(test::ExampleNote{.block = 2, .number = 812}, cnpj)}));
  const Ended ended = RunUnder("entrada.txt 1", {.name = "stderr um pipe fechado", .err = Stream::kClosedPipe});
  EXPECT_FALSE(ended.signalled) << ended.status;
  EXPECT_EQ(ended.status, 0);
  const std::vector<std::string> lines = AnswerLines(AnswerText());
  ASSERT_EQ(lines.size(), 8u) << AnswerText();
  for (const std::size_t at : {std::size_t{0}, std::size_t{4}}) {
    EXPECT_EQ(lines[at + 1], "100");
    EXPECT_EQ(FiledFor(lines[at]).size(), 1u) << lines[at];
  }
}

}  // namespace
}  // namespace velnor
