// Each file operation of a run failed in turn: the program's file layer counts
// the operations of a clean run (VELNOR_FILE_TRACE), then each run of the same
// operation fails one of them (VELNOR_FILE_FAULT), with no space, an I/O error
// or a refused permission in turn, against the fake authority, and is run again
// without the fault. For every point: the answer is what the authority holds;
// exit status 1 (or 2, no answer) whenever it holds what the run did not file;
// the run again files it once and ends 0 (a voiding answered 563 says that its
// protocol is not on file); and nothing the user had is lost or replaced. An
// operation that talks to no authority answers again as its clean run did.
// The codes are the program's operation table's: a code this test has no
// preparation for fails.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "operations/operation_table.h"
#include "platform/text/windows1252.h"
#include "tests/app/authority_operations_fixture.h"
#include "tests/app/counted_operations.h"
#include "tests/fiscal/fake_postal_code_service.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/crlf_lines.h"
#include "tests/support/example_send_input.h"
#include "tests/support/fixed_width_line.h"
#include "tests/support/smtp_sink.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;
using test::FixedWidthLine;
using test::ReadBytes;
using test::RunResult;
using test::WriteBytes;

// The shards each operation's points are dealt to, run as ctest cases of their own.
constexpr int kShards = 4;
constexpr const char* kErrors[] = {"ENOSPC", "EIO", "EACCES"};
constexpr const char* kCancelled = "135 - Cancelamento de NFe Homologado";

enum class Code {
  Send, SendWithReceipt, Query, Print, Cancel, Void, Letter, Reprint, Status, Manifest,
  // Answered by the run itself, or by a service that is not the authority.
  Settings, Version, CertificateExpiry, PostalCode, Street, ReceivedDocuments,
  // A code of the operation table this test cannot run.
  Unprepared
};

struct Case {
  int number;  // the operation code
  Code code;
  int shard;
};

// The cases of each operation code: the send's synchronous and by receipt.
const std::map<int, std::vector<Code>> kPrepared{
    {1, {Code::Send, Code::SendWithReceipt}},
    {2, {Code::Query}},
    {3, {Code::Print}},
    {4, {Code::Settings}},
    {5, {Code::Cancel}},
    {6, {Code::Void}},
    {7, {Code::Letter}},
    {8, {Code::Reprint}},
    {9, {Code::Status}},
    {11, {Code::Version}},
    {12, {Code::CertificateExpiry}},
    {21, {Code::PostalCode}},
    {22, {Code::Street}},
    {30, {Code::ReceivedDocuments}},
    {31, {Code::Manifest}},
};

std::string Name(const Case& c);
void PrintTo(const Case& c, std::ostream* out);

std::string Name(const Case& c) {
  static const std::map<Code, std::string> names{
      {Code::Send, "Envio"},          {Code::SendWithReceipt, "EnvioComRecibo"}, {Code::Query, "Consulta"},
      {Code::Print, "Impressao"},     {Code::Cancel, "Cancelamento"},         {Code::Void, "Inutilizacao"},
      {Code::Letter, "CartaCorrecao"}, {Code::Reprint, "Reimpressao"},        {Code::Status, "Status"},
      {Code::Manifest, "Manifestacao"}, {Code::Settings, "Configuracao"},     {Code::Version, "Versao"},
      {Code::CertificateExpiry, "ValidadeCertificado"}, {Code::PostalCode, "Cep"}, {Code::Street, "Logradouro"},
      {Code::ReceivedDocuments, "DocumentosRecebidos"}};
  const auto found = names.find(c.code);
  return found != names.end() ? found->second : "SemPreparo" + std::to_string(c.number);
}

void PrintTo(const Case& c, std::ostream* out) { *out << "código " << c.number << " " << Name(c) << " " << c.shard; }

// Whether the operation's answer is the authority's, checked against what it holds.
bool AnsweredByTheAuthority(Code code) { return code < Code::Settings; }

// The bytes of every regular file below `root`, by path.
std::map<fs::path, std::string> FilesBelow(const fs::path& root) {
  std::map<fs::path, std::string> files;
  if (!fs::exists(root)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file() && !entry.is_symlink()) files[entry.path()] = ReadBytes(entry.path());
  return files;
}

class FileFaultsTest : public test::AuthorityOperationsTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    if (GetParam().code == Code::Unprepared)
      GTEST_FAIL() << "o código " << GetParam().number
                   << " da tabela de operações não tem preparo neste teste: escreva o seu caso";
    if (GetParam().code == Code::PostalCode || GetParam().code == Code::Street) {
      const test::FakeViaCepAddress paulista{"01310-100", "Avenida Paulista", "de 612 a 1510 - lado par",
                                             "Bela Vista", "São Paulo", "SP", "3550308"};
      postal_.SetFallback([paulista](const test::RecordedRequest& request) {
        test::CannedResponse answer;
        answer.headers.push_back({"Content-Type", test::kViaCepContentType});
        answer.body = request.target.find("/ws/SP/") != std::string::npos ||
                              request.target.find("/ws/sp/") != std::string::npos
                          ? test::ViaCepStreetXml({paulista})
                          : test::ViaCepAddressXml(paulista);
        return answer;
      });
      postal_.Start();
      environment_ = "http_proxy=" + postal_.Url() + " ";
    }
    if (GetParam().code == Code::Send || GetParam().code == Code::SendWithReceipt) {
      // Notes issued now: the authority's clock is the machine's.
      authority_ = std::make_unique<test::FakeAuthority>();
      WriteBytes(work_ / "NFeServicos.ini", ReadBytes(authority_->ServicesIni()));
    } else {
      StartAuthority();
    }
    fs::create_directories(program_ / "config");
    sink_.emplace(std::vector<std::string>{"--mode", "plain"});
    Settings({"Modo Sincrono NF-e=" + std::string(GetParam().code == Code::SendWithReceipt ? "0" : "1"),
              "TimeOut=3000", "AguardarConsultaRet=50", "[Mensagens]", "MostraErros=F", "[Configuracoes]",
              "Gravar Log=1", "[Email]", "UtilizaEmail=S", "Email=loja@exemplo.com.br", "Host=127.0.0.1",
              "Porta=" + std::to_string(sink_->Port())});
    // A file changed a moment ago is read anew at each use (its copy in memory
    // could be older than it): the settings are older, as in use.
    const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const fs::path& file : {program_ / "VELNOR.INI", work_ / "NFeServicos.ini"}) fs::last_write_time(file, hourAgo);
    // Files of the user's in every folder the program writes: none is ever touched.
    for (const fs::path& folder : {work_ / "ret", work_ / "xml", work_ / "notas", program_.path()})
      WriteBytes(folder / "contrato.copia", "do usuário\r\n");
  }

  // What a point's subject is: a note, a range, a letter of its own.
  int Base() const { return 100 + 1000 * static_cast<int>(GetParam().code); }
  test::NoteFields Note(int point) const {
    test::NoteFields fields;
    fields.number = Base() + point;
    if (GetParam().code == Code::Manifest) fields.recipient = test::TestPki().cnpj;
    return fields;
  }

  // Makes the subject of `point` and writes the operation's input; the run's arguments.
  std::string Prepare(int point) {
    const Code code = GetParam().code;
    subject_.clear();
    protocol_.clear();
    switch (code) {
      case Code::Send:
      case Code::SendWithReceipt: {
        test::SendLines lines = test::ExampleBlock(test::ExampleNote{.block = 2, .number = Base() + point},
                                                   test::TestPki().cnpj);
        for (std::string& line : lines)
          if (line.starts_with("02")) test::PutField(line, 531, "N");
        WriteBytes(work_ / "entrada.txt", test::SendFileText({lines}));
        return "entrada.txt 1";
      }
      case Code::Query: {
        const test::NoteFields fields = Note(point);
        subject_ = test::NoteKey(fields);
        protocol_ = Authorise(fields);
        WriteBytes(work_ / "xml" / (subject_ + "-nfe.xml"), test::SignedNote(fields));
        Input({FixedWidthLine("13").At(3, subject_).At(47, "SP").At(49, test::TestPki().cnpj).At(63, "1")
                   .At(64, "N")});
        return "entrada.txt 2";
      }
      case Code::Print:
        subject_ = printed_;
        Input({FixedWidthLine("14").At(3, subject_).At(47, "4").At(48, "S").At(49, "N")});
        return "entrada.txt 3";
      case Code::Cancel: {
        const test::NoteFields fields = Note(point);
        subject_ = test::NoteKey(fields);
        Input({FixedWidthLine("15").At(3, subject_).At(47, Authorise(fields)).At(62, "SP")
                   .At(64, "Cancelamento pedido pelo cliente, nota em duplicidade").At(448, test::TestPki().cnpj)});
        return "entrada.txt 5";
      }
      case Code::Void: {
        const std::string number = std::to_string(Base() + point);
        subject_ = number;
        Input({FixedWidthLine("16").At(3, test::TestPki().cnpj).At(17, "26").At(19, "SP").At(21, "55").At(23, "1")
                   .At(26, number).At(35, number).At(44, "Numeração pulada por falha do sistema")});
        return "entrada.txt 6";
      }
      case Code::Letter: {
        const test::NoteFields fields = Note(point);
        subject_ = test::NoteKey(fields);
        Authorise(fields);
        Input({FixedWidthLine("40").At(3, "SP").At(5, subject_).At(49, "1").At(51, "10/03/2026")
                   .At(189, test::TestPki().cnpj).At(203, "4"),
               FixedWidthLine("41").At(3, "Endereço de entrega: Rua das Flores, 100")});
        return "entrada.txt 7";
      }
      case Code::Reprint:
        subject_ = printed_;
        Input({FixedWidthLine("42").At(3, subject_).At(47, "01").At(49, "S").At(50, "4")});
        return "entrada.txt 8";
      case Code::Status:
        return "SP 9";
      case Code::Manifest: {
        const test::NoteFields fields = Note(point);
        subject_ = test::NoteKey(fields);
        Authorise(fields);
        Input({FixedWidthLine("42").At(3, test::TestPki().cnpj).At(17, subject_).At(61, "91").At(63, "0"), "99"});
        return "entrada.txt 31";
      }
      case Code::Settings:
        return "entrada.txt 4";
      case Code::Version:
        Input({"01VERSAOVELNOR"});
        return "entrada.txt 11";
      case Code::CertificateExpiry:
        Input({"01" + test::TestPki().cnpj});
        return "entrada.txt 12";
      case Code::PostalCode:
        Input({"01CEP01310100"});
        return "entrada.txt 21";
      case Code::Street:
        Input({"01LOGRADOUROSão Paulo", "02LOGRADOUROAvenida", "03LOGRADOUROPaulista", "04LOGRADOUROSP"});
        return "entrada.txt 22";
      case Code::ReceivedDocuments:
        Input({FixedWidthLine("01").At(12, "SP").At(14, test::TestPki().cnpj)});
        return "entrada.txt 30";
      case Code::Unprepared:
        break;
    }
    return "";
  }

  // Runs that leave the state every point starts from: the folders the
  // operation makes, made; the documents a print reads, filed.
  void MakeStartingState() {
    const Code code = GetParam().code;
    if (code == Code::Print || code == Code::Reprint) {
      const test::NoteFields fields = Note(999);
      printed_ = test::NoteKey(fields);
      Authorise(fields);
      WriteBytes(work_ / "xml" / (printed_ + "-nfe.xml"), test::SignedNote(fields));
      Input({FixedWidthLine("13").At(3, printed_).At(47, "SP").At(49, test::TestPki().cnpj).At(63, "1").At(64, "N")});
      ASSERT_EQ(Run(2).status, 0);
      Input({FixedWidthLine("40").At(3, "SP").At(5, printed_).At(49, "1").At(51, "10/03/2026")
                 .At(189, test::TestPki().cnpj).At(203, "4"),
             FixedWidthLine("41").At(3, "Endereço de entrega: Rua das Flores, 100")});
      ASSERT_EQ(Run(7).status, 0);
    }
    const RunResult warm = RunVelnor(Prepare(998), environment_);
    ASSERT_EQ(warm.status, 0) << warm.err;
    // Copies named by the clock (a batch's, a status's): a run in the same
    // minute would find one where the others find none.
    static const std::regex byClock(R"(\d{1,14}-[a-z-]+\.xml)");
    for (const auto& entry : fs::directory_iterator(work_ / "xml"))
      if (std::regex_match(entry.path().filename().string(), byClock)) fs::remove(entry.path());
  }

  // The state of the folders the runs write, kept to start every point from.
  void KeepState() {
    kept_ = work_ / "estado";
    fs::remove_all(kept_);
    fs::create_directories(kept_ / "work");
    fs::create_directories(kept_ / "program");
    for (const char* folder : {"ret", "xml", "notas", "config", "data", ".cache"})
      if (fs::exists(work_ / folder)) fs::copy(work_ / folder, kept_ / "work" / folder, fs::copy_options::recursive);
    for (const char* name : {"retorno.txt", "LOG_VELNOR.TXT", "xmlsalvo", "xml_notas", "contrato.copia"})
      if (fs::exists(program_ / name)) fs::copy(program_ / name, kept_ / "program" / name, fs::copy_options::recursive);
    before_ = UsersFiles();
  }
  void RestoreState() {
    for (const char* folder : {"ret", "xml", "notas", "config", "data", ".cache"}) {
      fs::remove_all(work_ / folder);
      if (fs::exists(kept_ / "work" / folder)) fs::copy(kept_ / "work" / folder, work_ / folder, fs::copy_options::recursive);
    }
    for (const char* name : {"retorno.txt", "LOG_VELNOR.TXT", "xmlsalvo", "xml_notas", "contrato.copia"}) {
      fs::remove_all(program_ / name);
      if (fs::exists(kept_ / "program" / name))
        fs::copy(kept_ / "program" / name, program_ / name, fs::copy_options::recursive);
    }
    AgeFiles();
  }
  // The user's files and the documents filed before the run.
  std::map<fs::path, std::string> UsersFiles() const {
    std::map<fs::path, std::string> files = FilesBelow(work_ / "notas");
    for (const fs::path& folder : {work_ / "ret", work_ / "xml", work_ / "notas", program_.path()})
      files[folder / "contrato.copia"] = ReadBytes(folder / "contrato.copia");
    return files;
  }
  void ExpectUsersFilesKept(const char* when) const {
    const std::map<fs::path, std::string> now = UsersFiles();
    for (const auto& [path, bytes] : before_) {
      const auto found = now.find(path);
      EXPECT_TRUE(found != now.end() && found->second == bytes) << when << ": " << path;
    }
  }

  // The requests the authority took for `service` during the faulted run, with their answers' status.
  std::vector<test::AuthorityRecord> Taken(const std::string& service, std::size_t from) const {
    std::vector<test::AuthorityRecord> taken;
    for (std::size_t i = from; i < firstRecords_.size(); ++i)
      if (firstRecords_[i].service == service) taken.push_back(firstRecords_[i]);
    return taken;
  }
  // The documents of the archive for the subject.
  std::vector<std::string> FiledFor(const std::string& subject) const {
    std::vector<std::string> found;
    for (const std::string& file : Archived())
      if (file.find(subject) != std::string::npos && !file.ends_with(".pdf")) found.push_back(file);
    return found;
  }

  // The invariant of one point: `first` the faulted run, `again` the run after.
  void Check(std::size_t from, const RunResult& first, const std::string& firstAnswer, const RunResult& again) {
    const std::string answer = text::AnsiToUtf8(ReadBytes(Answer()));
    const std::string told = first.err + text::AnsiToUtf8(ReadBytes(program_ / "LOG_VELNOR.TXT"));
    const bool answered = first.status != 2 && !firstAnswer.empty();
    switch (GetParam().code) {
      case Code::Send:
      case Code::SendWithReceipt: {
        const bool authorised = !Taken("autorizacao", from).empty();
        const std::vector<std::string> lines = test::AnswerLines(firstAnswer);
        if (authorised && answered && lines.size() >= 2 && !lines[0].starts_with("Erro envio")) {
          EXPECT_EQ(lines[1], "100") << firstAnswer;
        }
        if (authorised && first.status == 0) {
          EXPECT_EQ(lines.size(), 4u) << firstAnswer;
          EXPECT_TRUE(firstFiled_);
        }
        ASSERT_EQ(again.status, 0) << again.err;
        const std::vector<std::string> four = test::AnswerLines(answer);
        ASSERT_EQ(four.size(), 4u) << answer;
        EXPECT_EQ(four[1], "100");
        EXPECT_EQ(FiledFor(four[0]).size(), 1u);
        break;
      }
      case Code::Query:
        // Answered by the authority, the query reports the note as it holds it;
        // one it could not file says so in its reason line, and exits 1.
        if (answered && !Taken("consultaprotocolo", from).empty()) {
          std::vector<std::string> lines = test::AnswerLines(firstAnswer);
          const std::string notFiled = "Autorizado o uso da NF-e, mas não arquivada: ";
          if (lines.size() == 4 && lines[3].starts_with(notFiled)) {
            EXPECT_EQ(first.status, 1) << first.err;
            lines[3] = "Autorizado o uso da NF-e";
          }
          EXPECT_EQ(lines, (std::vector<std::string>{subject_, "100", protocol_, "Autorizado o uso da NF-e"}));
        }
        ASSERT_EQ(again.status, 0) << again.err;
        EXPECT_EQ(test::AnswerLines(answer), (std::vector<std::string>{subject_, "100", protocol_, "Autorizado o uso da NF-e"}));
        EXPECT_EQ(FiledFor(subject_).size(), 1u);
        break;
      case Code::Print:
      case Code::Reprint:
        if (first.status == 0) {
          EXPECT_EQ(firstAnswer, "");
        }
        ASSERT_EQ(again.status, 0) << again.err;
        EXPECT_EQ(answer, "");
        break;
      case Code::Status:
        if (!Taken("status", from).empty() && answered) {
          EXPECT_EQ(firstAnswer, "107 - Serviço em Operação\r\n") << first.err;
        }
        ASSERT_EQ(again.status, 0) << again.err;
        EXPECT_EQ(answer, "107 - Serviço em Operação\r\n");
        break;
      case Code::Cancel: {
        const bool registered = !Taken("evento", from).empty();
        // One not filed is answered with its protocol on a line of its own.
        if (registered && answered) {
          EXPECT_EQ(test::AnswerLines(firstAnswer).front(), kCancelled) << first.err;
        }
        if (registered && first.status == 0) {
          EXPECT_TRUE(firstFiled_);
        }
        ASSERT_EQ(again.status, 0) << again.err;
        EXPECT_EQ(answer, kCancelled);
        EXPECT_EQ(FiledFor(subject_), std::vector<std::string>{"202603/Can/" + subject_ + "-ProcCAN.xml"});
        break;
      }
      case Code::Letter: {
        const bool registered = !Taken("evento", from).empty();
        if (registered && answered) {
          EXPECT_GE(test::AnswerLines(firstAnswer).size(), 5u) << firstAnswer << first.err;
          EXPECT_TRUE(firstAnswer.find("\r\n135\r\n") != std::string::npos) << firstAnswer << first.err;
        }
        if (registered && first.status == 0) {
          EXPECT_TRUE(firstFiled_);
        }
        ASSERT_EQ(again.status, 0) << again.err;
        EXPECT_TRUE(answer.find("\r\n135\r\n") != std::string::npos) << answer;
        EXPECT_EQ(FiledFor(subject_), std::vector<std::string>{"202603/CCe/" + subject_ + "-1-Proc-CCe.xml"});
        break;
      }
      case Code::Manifest: {
        const bool registered = !Taken("evento", from).empty();
        if (registered && answered) {
          EXPECT_GE(test::AnswerLines(firstAnswer).size(), 4u) << firstAnswer << first.err;
          EXPECT_TRUE(firstAnswer.find("\r\n135\r\n") != std::string::npos) << firstAnswer << first.err;
        }
        ASSERT_EQ(again.status, 0) << again.err;
        EXPECT_TRUE(answer.find("\r\n135\r\n") != std::string::npos) << answer;
        EXPECT_TRUE(fs::exists(KeptManifestation("210210", subject_)));
        break;
      }
      case Code::Settings:
      case Code::Version:
      case Code::CertificateExpiry:
      case Code::PostalCode:
      case Code::Street:
      case Code::ReceivedDocuments:
      case Code::Unprepared:
        // The run after answers as the clean run did.
        ASSERT_EQ(again.status, 0) << again.err;
        EXPECT_EQ(answer, cleanAnswer_) << "a execução com a falha: " << first.status << " " << firstAnswer << first.err
                                        << "\na seguinte: " << again.err;
        break;
      case Code::Void: {
        const std::vector<test::AuthorityRecord> taken = Taken("inutilizacao", from);
        const bool voided = !taken.empty() && taken.front().cStat == 102;
        const bool filedFirst = firstFiled_;
        if (voided && answered) {
          EXPECT_TRUE(firstAnswer.starts_with("102-")) << firstAnswer << first.err;
        }
        if (voided && first.status == 0) {
          EXPECT_TRUE(filedFirst) << first.err;
        }
        if (voided && !filedFirst) {
          // The protocol the run could not file was told where the run could write.
          EXPECT_TRUE(told.find("registrada pela SEFAZ, protocolo 1") != std::string::npos) << first.err;
          EXPECT_EQ(again.status, 1) << again.err;
          EXPECT_TRUE(answer.find("o protocolo da inutilização não está no arquivo") != std::string::npos) << answer;
        } else {
          ASSERT_EQ(again.status, 0) << again.err;
          EXPECT_TRUE(answer.starts_with("102-")) << answer;
          EXPECT_EQ(FiledVoidings(), 1u);
        }
        break;
      }
    }
  }

  std::size_t FiledVoidings() const {
    std::size_t count = 0;
    for (const std::string& file : Archived())
      if (file.find("/Inu/") != std::string::npos && file.find(voidingDigits_) != std::string::npos) ++count;
    return count;
  }
  // Whether the archive holds the subject's document now.
  bool SubjectFiled() const {
    const Code code = GetParam().code;
    // A print, a status and the operations the authority does not answer file nothing.
    if (code == Code::Print || code == Code::Reprint || code == Code::Status || !AnsweredByTheAuthority(code))
      return false;
    if (code == Code::Void) return FiledVoidings() > 0;
    if (GetParam().code == Code::Send || GetParam().code == Code::SendWithReceipt) {
      const std::vector<std::string> lines = test::AnswerLines(text::AnsiToUtf8(ReadBytes(Answer())));
      return !lines.empty() && !FiledFor(lines[0]).empty();
    }
    return !FiledFor(subject_).empty();
  }

  void RunPoints() {
    MakeStartingState();
    if (HasFatalFailure()) return;
    KeepState();
    AgeFiles();
    // Files named by the second (a status request's) are new files in every run.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    // The clean run: its operations counted.
    const fs::path trace = work_ / "operacoes.txt";
    const std::string arguments = Prepare(0);
    const RunResult clean = RunVelnor(arguments, environment_ + "VELNOR_FILE_TRACE='" + trace.string() + "' ");
    ASSERT_EQ(clean.status, 0) << clean.err;
    cleanAnswer_ = text::AnsiToUtf8(ReadBytes(Answer()));
    const std::vector<std::string> operations = test::AnswerLines(std::regex_replace(ReadBytes(trace), std::regex("\n"), "\r\n"));
    ASSERT_FALSE(operations.empty()) << "a execução limpa não contou operação de arquivo";
    RecordProperty("operacoes", static_cast<int>(operations.size()));
    std::cout << Name(GetParam()) << ": " << operations.size() << " operações de arquivo\n";
    int points = 0;
    for (std::size_t point = 1; point <= operations.size(); ++point) {
      if (static_cast<int>(point % kShards) != GetParam().shard) continue;
      const std::string error = kErrors[point % std::size(kErrors)];
      SCOPED_TRACE("ponto " + std::to_string(point) + " (" + error + "): " + operations[point - 1]);
      RestoreState();
      const std::string pointArguments = Prepare(static_cast<int>(point));
      if (GetParam().code == Code::Void) voidingDigits_ = std::string(9 - subject_.size(), '0') + subject_;
      const std::size_t from = authority_->Records().size();
      const fs::path pointTrace = work_ / "ponto.txt";
      fs::remove(pointTrace);
      ++points;
      const RunResult first = RunVelnor(pointArguments, environment_ + "VELNOR_FILE_TRACE='" + pointTrace.string() +
                                                            "' VELNOR_FILE_FAULT=" + std::to_string(point) + ":" +
                                                            error + " ");
      const std::string firstAnswer = text::AnsiToUtf8(ReadBytes(Answer()));
      firstRecords_ = authority_->Records();
      firstFiled_ = SubjectFiled();
      // The point failed is the operation counted: a run is the same every time.
      const std::vector<std::string> traced = test::AnswerLines(std::regex_replace(ReadBytes(pointTrace), std::regex("\n"), "\r\n"));
      EXPECT_GE(traced.size(), point) << "a falha não foi aplicada: a execução contou menos operações";
      for (std::size_t i = 0; i < point && i < traced.size(); ++i)
        if (test::OperationKind(traced[i]) != test::OperationKind(operations[i])) {
          std::string both;
          for (std::size_t j = i > 3 ? i - 3 : 0; j <= i + 12 && j < traced.size() && j < operations.size(); ++j)
            both += traced[j] + "  |  " + operations[j] + "\n";
          ADD_FAILURE() << "a execução difere da contada na operação " << i + 1 << ":\n" << both;
          break;
        }
      ExpectUsersFilesKept("a execução com a falha");
      // A run that ended 0 with its subject filed (a print, or a status
      // answered, that files nothing) leaves the next nothing to do: it is its
      // own run after.
      const Code code = GetParam().code;
      const bool complete =
          first.status == 0 && (firstFiled_ || code == Code::Print || code == Code::Reprint ||
                                (code == Code::Status && firstAnswer == "107 - Serviço em Operação\r\n") ||
                                (!AnsweredByTheAuthority(code) && firstAnswer == cleanAnswer_));
      const RunResult again = complete ? first : RunVelnor(pointArguments, environment_);
      Check(from, first, firstAnswer, again);
      ExpectUsersFilesKept("a execução seguinte");
      if (HasFatalFailure()) return;
    }
    // A shard of a short run may hold no point; every shard of a longer one does.
    if (operations.size() >= static_cast<std::size_t>(kShards)) {
      EXPECT_GT(points, 0);
    }
  }

  std::optional<test::SmtpSink> sink_;
  test::FakeHttpServer postal_;  // the postal-code service of codes 21 and 22
  std::string environment_;      // what the runs of the case add to the environment
  std::string cleanAnswer_;      // the clean run's answer
  fs::path kept_;
  std::map<fs::path, std::string> before_;
  std::string subject_, protocol_, printed_, voidingDigits_;
  bool firstFiled_ = false;
  std::vector<test::AuthorityRecord> firstRecords_;  // what the authority took up to the faulted run's end
};

TEST_P(FileFaultsTest, EachFileOperationFailedInTurn) { RunPoints(); }

// Every code of the program's operation table.
std::vector<Case> AllCases() {
  std::vector<Case> cases;
  const TFrmPrincipal::OperationTable& table = MainFormOperations();
  for (int number = 0; number < static_cast<int>(table.size()); ++number) {
    if (table[static_cast<std::size_t>(number)].run == nullptr) continue;
    const auto prepared = kPrepared.find(number);
    if (prepared == kPrepared.end()) {
      cases.push_back({number, Code::Unprepared, 0});
      continue;
    }
    for (const Code code : prepared->second)
      for (int shard = 0; shard < kShards; ++shard) cases.push_back({number, code, shard});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Operacoes, FileFaultsTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return Name(info.param) + "_" + std::to_string(info.param.shard);
                         });

}  // namespace
}  // namespace velnor
