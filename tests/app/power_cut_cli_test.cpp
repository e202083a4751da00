// A power cut at each file operation of every operation that files: the
// program's file layer counts the operations of a clean run
// (VELNOR_FILE_TRACE), then a run of the same operation on a subject of its own
// is cut before operation n (VELNOR_FILE_CRASH), losing all it had not synced,
// and the user runs the same operation again. For each n walked:
//   - what the return file left by the cut reports is on file, whole and
//     verified;
//   - what the authority registered ends filed once, and the run after reports
//     it (a voiding whose document the cut took: its protocol in the log, and
//     the run after says that the archive lacks it);
//   - nothing is filed twice.
// The operations walked are the operation table's codes whose clean run files
// a document (a rename into the archive, or a PDF); a clean run of each other
// code is shown to file none.
//
// Which n are walked, about nine a code: a cut right before a sync is the
// last moment of a state the disk can be left in, with every exchange with the
// authority made since the sync before; so the syncs are walked first, one in
// P, and the other operations one in Q, P and Q from the clean run's count.
// The share turns with the day of the year (d): the k-th sync when k = d mod P,
// any other operation n when n = d mod Q; so every n of every code is walked
// within Q days. VELNOR_TEST_CUT_DAY=<d> walks day d's share again;
// VELNOR_TEST_CUT_EVERY=1 walks every n.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "operations/operation_table.h"
#include "platform/text/windows1252.h"
#include "tests/app/counted_operations.h"
#include "tests/app/operation_runs.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::RunResult;
using test::WriteBytes;

// The cuts a code takes a day: at syncs, and at the other operations.
constexpr std::size_t kCutsAtSyncs = 6;
constexpr std::size_t kCutsElsewhere = 3;
// The status of a run that the cut ended (SIGKILL, as timeout tells it).
constexpr int kCut = 128 + 9;

// The codes whose clean run files a document, with the ctest cases each
// code's cuts are dealt to; the rest of the table files none.
const std::map<int, int> kFiling{{1, 2}, {2, 1}, {3, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {31, 1}};

struct Case {
  int code;
  int shard;
};

void PrintTo(const Case& c, std::ostream* out) { *out << "código " << c.code << " parte " << c.shard; }

// The lines of a trace.
std::vector<std::string> TraceLines(const fs::path& trace) {
  return test::AnswerLines(std::regex_replace(ReadBytes(trace), std::regex("\n"), "\r\n"));
}

std::string Kind(const std::string& line) {
  const std::size_t first = line.find(' ');
  return line.substr(first + 1, line.find(' ', first + 1) - first - 1);
}

std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The n walked today of a clean run of `operations`, as the file's header says.
std::vector<std::size_t> Walked(const std::vector<std::string>& operations) {
  std::size_t day = 0;
  if (const std::string chosen = Setting("VELNOR_TEST_CUT_DAY"); !chosen.empty()) {
    day = std::stoul(chosen);
  } else {
    const std::time_t now = std::time(nullptr);
    day = static_cast<std::size_t>(std::localtime(&now)->tm_yday);
  }
  const bool every = Setting("VELNOR_TEST_CUT_EVERY") == "1";
  std::size_t syncs = 0;
  for (const std::string& line : operations) syncs += Kind(line) == "sincronizar" ? 1 : 0;
  const std::size_t p = std::max<std::size_t>(1, (syncs + kCutsAtSyncs - 1) / kCutsAtSyncs);
  const std::size_t others = operations.size() - syncs;
  const std::size_t q = std::max<std::size_t>(1, (others + kCutsElsewhere - 1) / kCutsElsewhere);
  std::vector<std::size_t> walked;
  std::size_t sync = 0;
  for (std::size_t n = 1; n <= operations.size(); ++n) {
    const bool atSync = Kind(operations[n - 1]) == "sincronizar";
    if (every || (atSync ? sync % p == day % p : n % q == day % q)) walked.push_back(n);
    if (atSync) ++sync;
  }
  std::cout << "dia " << day << ": uma sincronização em " << p << ", uma outra operação em " << q << "\n";
  return walked;
}

class PowerCutTest : public test::OperationRunsTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    // A walk of every n outlasts the authority's usual time.
    test::FakeAuthorityOptions options;
    options.timeLimitSeconds = 3600;
    if (GetParam().code == 1) {
      // Notes issued now: the authority's clock is the machine's.
      authority_ = std::make_unique<test::FakeAuthority>(options);
      WriteBytes(work_ / "NFeServicos.ini", ReadBytes(authority_->ServicesIni()));
    } else {
      StartAuthority(options);
    }
  }

  // The input of the code for the subject numbered `number`; the send takes
  // two notes. The run's arguments.
  std::string WriteInput(int number) {
    if (GetParam().code != 1) return Prepare(GetParam().code, number);
    std::vector<test::SendLines> blocks;
    for (const int note : {2 * number, 2 * number + 1}) {
      test::SendLines lines = test::ExampleBlock(test::ExampleNote{.block = 2, .number = note}, test::TestPki().cnpj);
      for (std::string& line : lines)
        if (line.starts_with("02")) test::PutField(line, 531, "N");
      blocks.push_back(lines);
    }
    WriteBytes(work_ / "entrada.txt", test::SendFileText(blocks));
    return "entrada.txt 1";
  }

  // The state every n starts from, kept after a first run made the folders.
  void KeepState() {
    const RunResult warm = RunVelnor(WriteInput(Base()));
    ASSERT_LT(warm.status, 2) << warm.err;
    kept_ = work_ / "estado";
    fs::create_directories(kept_);
    // The first run's answer is not the subject's: a cut before the answer
    // leaves none.
    fs::remove(Answer());
    // Copies named by the clock (a request's, a status's): a run in the same
    // minute would find one where the others find none.
    static const std::regex byClock(R"(\d{1,14}-[a-z-]+\.xml)");
    for (const auto& entry : fs::directory_iterator(work_ / "xml"))
      if (std::regex_match(entry.path().filename().string(), byClock)) fs::remove(entry.path());
    for (const char* folder : {"ret", "xml", "notas", "config", "data", ".cache"})
      if (fs::exists(work_ / folder)) fs::copy(work_ / folder, kept_ / folder, fs::copy_options::recursive);
    for (const char* name : {"retorno.txt", "LOG_VELNOR.TXT"})
      if (fs::exists(program_ / name)) fs::copy(program_ / name, kept_ / name);
  }
  void RestoreState() {
    for (const char* folder : {"ret", "xml", "notas", "config", "data", ".cache"}) {
      fs::remove_all(work_ / folder);
      if (fs::exists(kept_ / folder)) fs::copy(kept_ / folder, work_ / folder, fs::copy_options::recursive);
    }
    for (const char* name : {"retorno.txt", "LOG_VELNOR.TXT"}) {
      fs::remove(program_ / name);
      if (fs::exists(kept_ / name)) fs::copy(kept_ / name, program_ / name);
    }
    AgeFiles();
  }

  int Base() const { return 1000 + 1000 * GetParam().shard + 100 * GetParam().code; }

  // The subjects the answer reports done: each key with status 100 (a send,
  // a query) or the run's subject, for the code's success; a subject reported
  // as not filed is left out.
  std::vector<std::string> Reported(const std::string& answer) const {
    const std::vector<std::string> lines = test::AnswerLines(answer);
    std::vector<std::string> done;
    switch (GetParam().code) {
      case 1:
      case 2:
        for (std::size_t i = 0; i + 3 < lines.size(); i += 4)
          if (lines[i + 1] == "100" && lines[i + 3].find("não arquivad") == std::string::npos)
            done.push_back(lines[i]);
        break;
      case 5:
        if (answer.starts_with("135") && answer.find("não arquivad") == std::string::npos) done.push_back(subject_);
        break;
      case 7:
      case 31:
        if (answer.find("\r\n135\r\n") != std::string::npos && answer.find("não arquivad") == std::string::npos)
          done.push_back(subject_);
        break;
      case 6:
        if (answer.starts_with("102-") && answer.find("não arquivad") == std::string::npos) done.push_back(subject_);
        break;
      default:
        break;
    }
    return done;
  }

  // The documents kept for the subject: the archive's, or for a
  // manifestation the one the component keeps.
  std::vector<fs::path> Documents(const std::string& subject) const {
    std::vector<fs::path> found;
    if (GetParam().code == 31) {
      if (fs::exists(KeptManifestation("210210", subject))) found.push_back(KeptManifestation("210210", subject));
      return found;
    }
    for (const std::string& file : FiledFor(subject)) found.push_back(work_ / "notas" / file);
    return found;
  }

  // A document on file for the subject, once, whole and verified.
  void ExpectFiledOnce(const std::string& subject, const std::string& when) {
    const std::vector<fs::path> documents = Documents(subject);
    ASSERT_EQ(documents.size(), 1u) << when << ": " << subject;
    const std::string element = GetParam().code == 6 ? "infInut"
                                : GetParam().code == 1 || GetParam().code == 2 ? "infNFe"
                                                                               : "infEvento";
    EXPECT_EQ(SignatureErrors(documents.front(), element), "") << when << ": " << documents.front();
  }

  // The documents filed for the subject, at most one each.
  void ExpectNothingFiledTwice(const std::vector<std::string>& subjects, const std::string& when) {
    for (const std::string& subject : subjects) EXPECT_LE(Documents(subject).size(), 1u) << when << ": " << subject;
  }

  // The PDFs in the XML folder, each whole; with `expected`, the print's own
  // there.
  void ExpectWholePdfs(bool expected, const std::string& when) {
    for (const auto& entry : fs::recursive_directory_iterator(work_ / "xml")) {
      if (entry.path().extension() != ".pdf") continue;
      const std::string bytes = ReadBytes(entry.path());
      EXPECT_TRUE(bytes.starts_with("%PDF-") && bytes.find("%%EOF") != std::string::npos) << when << ": " << entry.path();
    }
    const std::string own = subject_ + (GetParam().code == 8 ? "-1-CCe.pdf" : ".pdf");
    if (expected) {
      EXPECT_TRUE(fs::exists(work_ / "xml" / own)) << when << ": " << own;
    }
  }

  // The subjects of n: the keys a send's answer gives, or the run's subject.
  std::vector<std::string> Subjects(const std::string& answer) const {
    if (GetParam().code != 1) return {subject_};
    std::vector<std::string> keys;
    const std::vector<std::string> lines = test::AnswerLines(answer);
    for (const std::string& line : lines)
      if (line.size() == 44 && line.find_first_not_of("0123456789") == std::string::npos) keys.push_back(line);
    return keys;
  }

  // The copies of the subject's voiding the cut left in the XML folder: its
  // answer and its ProcInutNFe.
  std::vector<fs::path> VoidingCopies() const {
    std::vector<fs::path> copies;
    if (GetParam().code != 6) return copies;
    const std::regex copy("\\d*" + std::string(9 - subject_.size(), '0') + subject_ + "\\d*-(inu|procInutNFe)\\.xml");
    for (const auto& entry : fs::recursive_directory_iterator(work_ / "xml"))
      if (std::regex_match(entry.path().filename().string(), copy)) copies.push_back(entry.path());
    return copies;
  }

  bool Prints() const { return GetParam().code == 3 || GetParam().code == 8; }

  // The invariant after the run that follows the cut.
  void Check(std::size_t from, const RunResult& again) {
    if (Prints()) {
      ASSERT_EQ(again.status, 0) << again.err;
      ExpectWholePdfs(true, "após a nova execução");
      return;
    }
    const std::string answer = AnswerText();
    const std::string log = text::AnsiToUtf8(ReadBytes(program_ / "LOG_VELNOR.TXT"));
    // What the authority registered during the cut run.
    const std::vector<test::AuthorityRecord> records = authority_->Records();
    bool voided = false;
    for (std::size_t i = from; i < records.size(); ++i)
      voided = voided || (records[i].service == "inutilizacao" && records[i].cStat == 102);
    if (GetParam().code == 6 && voided && Documents(subject_).empty()) {
      // Its protocol reached the log before anything else the run wrote for
      // it; a cut before that left nothing of it written after the answer.
      const std::string digits = std::string(9 - subject_.size(), '0') + subject_;
      if (!std::regex_search(log, std::regex("Inutilização \\d*" + digits +
                                             "\\d* registrada pela SEFAZ, protocolo \\d{15}"))) {
        for (const fs::path& copy : voidingCopies_) ADD_FAILURE() << copy << " gravado antes do protocolo no log";
      }
      EXPECT_EQ(again.status, 1) << again.err;
      EXPECT_NE(answer.find("o protocolo da inutilização não está no arquivo"), std::string::npos) << answer;
      return;
    }
    ASSERT_EQ(again.status, 0) << again.err << answer;
    const std::vector<std::string> subjects = Subjects(answer);
    ASSERT_EQ(subjects.size(), GetParam().code == 1 ? 2u : 1u) << answer;
    EXPECT_EQ(Reported(answer), subjects) << answer;
    for (const std::string& subject : subjects) ExpectFiledOnce(subject, "após a nova execução");
    if (GetParam().code == 1) {
      // One document a note number: the keys differ in their numbers.
      EXPECT_NE(subjects[0].substr(25, 9), subjects[1].substr(25, 9));
    }
  }

  fs::path kept_;
  std::vector<fs::path> voidingCopies_;  // VoidingCopies() after the cut
};

TEST_P(PowerCutTest, EachFileOperationCutInTurn) {
  RunSettings();
  const int code = GetParam().code;
  KeepState();
  if (HasFatalFailure()) return;
  RestoreState();
  // Files named by the second (a status request's) are new files in every run.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  const fs::path trace = work_ / "operacoes.txt";
  const RunResult clean = RunVelnor(WriteInput(Base() + 1), "VELNOR_FILE_TRACE='" + trace.string() + "' ");
  ASSERT_EQ(clean.status, 0) << clean.err;
  const std::vector<std::string> operations = TraceLines(trace);
  ASSERT_FALSE(operations.empty()) << "a execução limpa não contou operação de arquivo";
  const std::vector<std::size_t> walked = Walked(operations);
  int cuts = 0, undone = 0;
  const int shards = kFiling.at(code);
  for (std::size_t i = 0; i < walked.size(); ++i) {
    if (static_cast<int>(i % static_cast<std::size_t>(shards)) != GetParam().shard) continue;
    const std::size_t n = walked[i];
    SCOPED_TRACE("queda antes da operação " + std::to_string(n) + ": " + operations[n - 1]);
    RestoreState();
    const std::string arguments = WriteInput(Base() + 2 + static_cast<int>(n));
    const std::size_t from = authority_->Records().size();
    const fs::path cutTrace = work_ / "queda.txt";
    fs::remove(cutTrace);
    const RunResult cut = RunVelnor(arguments, "VELNOR_FILE_TRACE='" + cutTrace.string() +
                                                   "' VELNOR_FILE_CRASH=" + std::to_string(n) + " ");
    // The cut came at n, in a run that counted as the clean one did.
    ASSERT_EQ(cut.status, kCut) << "a queda não chegou à operação " << n << ": " << cut.err;
    const std::vector<std::string> traced = TraceLines(cutTrace);
    ASSERT_EQ(traced.size(), n);
    for (std::size_t i = 0; i < n; ++i)
      ASSERT_EQ(test::OperationKind(traced[i]), test::OperationKind(operations[i])) << "operação " << i + 1;
    static const std::regex told(R"(Queda de energia simulada antes da operação de arquivo \d+: (\d+) arquivo\(s\) com dados desfeitos, (\d+) nome\(s\) desfeitos)");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(cut.err, match, told)) << cut.err;
    undone += std::stoi(match[1]) + std::stoi(match[2]);
    ++cuts;
    const std::string cutAnswer = text::AnsiToUtf8(ReadBytes(Answer()));
    voidingCopies_ = VoidingCopies();
    if (Prints()) {
      ExpectWholePdfs(false, "após a queda");
    } else {
      // What the return file left by the cut reports is on file as it stands.
      for (const std::string& subject : Reported(cutAnswer)) ExpectFiledOnce(subject, "após a queda");
      ExpectNothingFiledTwice(Subjects(cutAnswer), "após a queda");
    }
    const RunResult again = RunVelnor(arguments);
    Check(from, again);
    if (HasFatalFailure()) return;
  }
  std::cout << "código " << code << ": " << operations.size() << " operações de arquivo, " << walked.size()
            << " quedas no total, " << cuts << " nesta parte, " << undone << " efeitos desfeitos\n";
  EXPECT_GT(cuts, 0);
  // A cut that undoes nothing proves nothing.
  EXPECT_GT(undone, 0) << "nenhuma queda desfez coisa alguma";
}

// Every code of the program's operation table that files.
std::vector<Case> FilingCases() {
  std::vector<Case> cases;
  const TFrmPrincipal::OperationTable& table = MainFormOperations();
  for (int code = 0; code < static_cast<int>(table.size()); ++code)
    if (table[static_cast<std::size_t>(code)].run != nullptr && kFiling.contains(code))
      for (int shard = 0; shard < kFiling.at(code); ++shard) cases.push_back({code, shard});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Operacoes, PowerCutTest, ::testing::ValuesIn(FilingCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return "codigo" + std::to_string(info.param.code) + "_" + std::to_string(info.param.shard);
                         });

// The codes of the operation table not walked file nothing: a clean run of each
// renames nothing into the archive and writes no PDF.
class PowerCutScopeTest : public test::OperationRunsTest {};

TEST_F(PowerCutScopeTest, EveryOtherCodeFilesNothing) {
  const TFrmPrincipal::OperationTable& table = MainFormOperations();
  int others = 0;
  for (int code = 0; code < static_cast<int>(table.size()); ++code) {
    if (table[static_cast<std::size_t>(code)].run == nullptr || kFiling.contains(code)) continue;
    SCOPED_TRACE("código " + std::to_string(code));
    ASSERT_TRUE(HasInput(code)) << "o código " << code << " não tem entrada neste teste";
    ++others;
    StartAuthorityFor(code);
    const fs::path trace = work_ / ("operacoes-" + std::to_string(code) + ".txt");
    RunVelnor(Prepare(code, 700 + code), "VELNOR_FILE_TRACE='" + trace.string() + "' ");
    for (const std::string& line : TraceLines(trace)) {
      if (Kind(line) != "renomear") continue;
      EXPECT_EQ(line.find((work_ / "notas").string() + "/"), std::string::npos) << line;
      EXPECT_FALSE(line.ends_with(".pdf")) << line;
    }
    authority_.reset();
  }
  EXPECT_GT(others, 0);
}

}  // namespace
}  // namespace velnor
