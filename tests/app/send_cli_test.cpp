// The built program sending notes (code 1) from its own program folder against
// the fake tax authority on loopback: return file, journal and archive.

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include "platform/text/windows1252.h"
#include "tests/app/program_runner.h"
#include "tests/platform_report/pdf_tools.h"
#include "tests/support/example_send_input.h"
#include "tests/support/fake_authority.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_pki.h"
#include "tests/support/xml_schema.h"

namespace velnor {
namespace {

using test::ExampleNote;
using test::ReadBytes;
using test::RunResult;
using test::WriteBytes;

constexpr const char* kOldAnswer = "resposta de outra execução\r\n";
constexpr const char* kAuthorised = "Autorizado o uso da NF-e";

class SendCliTest : public ::testing::Test, public test::ProgramRunner {
 protected:
  SendCliTest() {
    InstallSchemasAndTestCa();
    std::filesystem::create_directory(work_ / "ret");
    WriteBytes(Answer(), text::Utf8ToAnsi(kOldAnswer));
    Settings({});
  }

  std::filesystem::path Answer() const { return work_ / "ret" / "recibo.txt"; }
  std::filesystem::path XmlFolder() const { return program_ / "xmlsalvo"; }

  // "VELNOR.INI": the return folder, the test company's PFX file, layout 4.00,
  // then `more` lines of section "WebServices" and after.
  void Settings(const std::vector<std::string>& more) {
    const auto& pki = test::TestPki();
    std::string text = "[Diretórios]\r\nRecibo=" + work_.folder() + "ret/\r\nArquivo_PFX=" +
                       pki.company_pfx.string() + "\r\nSenha_Arq_PFX=" + pki.password +
                       "\r\n[SSL]\r\nSSLLib=OpenSSL\r\n[WebServices]\r\nVersaoLeiaute=4.00\r\n"
                       "TimeOut=1500\r\nTentativas=2\r\nIntervaloTentativas=50\r\n"
                       "AguardarConsultaRet=50\r\n";
    for (const std::string& line : more) text += line + "\r\n";
    WriteBytes(program_ / "VELNOR.INI", text::Utf8ToAnsi(text));
  }
  void AddressTable(const test::FakeAuthority& authority) {
    std::filesystem::copy_file(authority.ServicesIni(), work_ / "NFeServicos.ini",
                               std::filesystem::copy_options::overwrite_existing);
  }

  static test::SendLines Note(ExampleNote note) { return ExampleBlock(note, test::TestPki().cnpj); }
  RunResult Send(const std::vector<test::SendLines>& notes) {
    WriteBytes(work_ / "envio.txt", test::SendFileText(notes));
    return RunVelnor("envio.txt 1");
  }

  std::string AnswerText() const { return text::AnsiToUtf8(ReadBytes(Answer())); }
  // The journal's lines without their date and time; "?" for a line without them.
  std::vector<std::string> Journal() const {
    const std::string text = text::AnsiToUtf8(ReadBytes(program_ / "retorno.txt"));
    std::vector<std::string> lines;
    static const std::regex stamped(R"(\d\d/\d\d/\d{4}( \d\d:\d\d:\d\d)?: (.*))");
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
      std::smatch m;
      const std::string line = text.substr(start, end - start);
      lines.push_back(std::regex_match(line, m, stamped) ? m[2].str() : "?" + line);
    }
    if (start != text.size()) lines.push_back("?unterminated");
    return lines;
  }
  std::filesystem::path Filed(const std::string& key) const {
    return program_ / "xml_notas" / ("20" + key.substr(2, 4)) / "NFe" / (key + "-ProcNFE.xml");
  }
  // The return file's lines.
  std::vector<std::string> AnswerLines() const {
    std::vector<std::string> lines;
    const std::string text = AnswerText();
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
      lines.push_back(text.substr(start, end - start));
    return lines;
  }
  // The working copy and the batch files of a note are gone.
  void ExpectCleanedUp(const std::string& key, int batch) const {
    EXPECT_FALSE(std::filesystem::exists(XmlFolder() / (key + "-nfe.xml")));
    EXPECT_FALSE(std::filesystem::exists(XmlFolder() / (std::to_string(batch) + "-env-lot.xml")));
    EXPECT_FALSE(std::filesystem::exists(XmlFolder() / (std::to_string(batch) + "-pro-lot.xml")));
  }
  static std::vector<std::string> Services(const test::FakeAuthority& authority) {
    std::vector<std::string> services;
    for (const test::AuthorityRecord& r : authority.Records()) services.push_back(r.service);
    return services;
  }
};

// "35" + year and month + the test CNPJ + model 55, series 1, the number,
// emission type 1 and the numeric code: the key without its check digit.
std::string KeyStart(const std::string& yymm, int number, const std::string& code) {
  const std::string digits = std::to_string(number);
  return "35" + yymm + test::TestPki().cnpj + "55001" + std::string(9 - digits.size(), '0') +
         digits + "1" + code;
}
std::string ThisMonth() {
  const std::string today = test::BrasiliaToday();
  return today.substr(8, 2) + today.substr(3, 2);
}

TEST_F(SendCliTest, OneNoteAuthorisedSynchronouslyOrByReceiptIsFiledAndReported) {
  test::FakeAuthority authority;
  AddressTable(authority);
  struct Case {
    bool synchronous;
    bool answered103;  // a synchronous send the authority keeps for later
    int number;
    std::vector<std::string> services;
  };
  for (const Case& c : {Case{true, false, 301, {"status", "autorizacao"}},
                        Case{false, false, 302, {"status", "autorizacao", "retautorizacao"}},
                        Case{true, true, 303, {"status", "autorizacao", "retautorizacao"}}}) {
    SCOPED_TRACE(c.number);
    Settings({std::string("Modo Sincrono NF-e=") + (c.synchronous ? "1" : "0")});
    authority.Control(c.answered103 ? "sync103 on" : "sync103 off");
    WriteBytes(Answer(), kOldAnswer);
    std::filesystem::remove(program_ / "retorno.txt");
    const std::size_t before = authority.Records().size();

    const RunResult r = Send({Note({.block = 2, .number = c.number})});
    EXPECT_EQ(r.status, 0) << r.err;
    // The note asks for a preview, which a run without a display only prepares.
    EXPECT_EQ(r.err, "Pré-visualização de \"Visualizar\" preparada (1 página(s)); sem tela, nada exibido.\n");
    const std::vector<std::string> lines = AnswerLines();
    ASSERT_EQ(lines.size(), 4u) << AnswerText();
    const std::string key = lines[0];
    EXPECT_EQ(key.substr(0, 43), KeyStart(ThisMonth(), c.number, "50607080"));
    EXPECT_TRUE(std::regex_match(lines[2], std::regex(R"(135\d{12})"))) << lines[2];
    EXPECT_EQ(AnswerText(), key + "\r\n100\r\n" + lines[2] + "\r\n" + kAuthorised + "\r\n");
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Transmissão Iniciada...",
                                                   std::string("100 - ") + kAuthorised,
                                                   "Transmissão Finalizada"}));
    std::vector<std::string> services = Services(authority);
    services.erase(services.begin(), services.begin() + static_cast<std::ptrdiff_t>(before));
    EXPECT_EQ(services, c.services);

    const std::string filed = ReadBytes(Filed(key));
    ASSERT_FALSE(filed.empty());
    EXPECT_NE(filed.find("<nProt>" + lines[2] + "</nProt>"), std::string::npos);
    EXPECT_EQ(test::SchemaErrors(filed, test::SchemasDir() / "PL_009_V4" / "procNFe_v4.00.xsd"),
              std::vector<std::string>{});
    const std::string command = "xmlsec1 --verify --trusted-pem '" +
                                test::TestPki().ca_cert.string() +
                                "' --id-attr:Id http://www.portalfiscal.inf.br/nfe:infNFe '" +
                                Filed(key).string() + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    ExpectCleanedUp(key, c.number);
  }
}

TEST_F(SendCliTest, FiftyNotesGoThroughOneConnection) {
  test::FakeAuthority authority;
  AddressTable(authority);
  Settings({"Modo Sincrono NF-e=1"});
  std::vector<test::SendLines> notes;
  for (int number = 401; number <= 450; ++number) notes.push_back(Note({.block = 1, .number = number}));
  const RunResult r = Send(notes);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = AnswerLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), kAuthorised), 50) << AnswerText();
  EXPECT_EQ(authority.Records().size(), 100u);
  EXPECT_EQ(authority.Connections(), 1);
}

// The syncs a send makes, counted by the file layer's trace: each note past
// the first that writes no PDF costs one (its signed copies before it is sent,
// with the note before it's filing), whatever the run makes once (folders, the
// journal's lines, the return file made, then synced as the run ends).
TEST_F(SendCliTest, EachNotePastTheFirstCostsOneSync) {
  test::FakeAuthority authority;
  AddressTable(authority);
  Settings({"Modo Sincrono NF-e=1"});
  std::string syncLines;  // of the last run
  const auto syncs = [&](int first, int count) {
    std::vector<test::SendLines> notes;
    for (int number = first; number < first + count; ++number) notes.push_back(Note({.block = 1, .number = number}));
    WriteBytes(work_ / "envio.txt", test::SendFileText(notes));
    const std::filesystem::path trace = work_ / ("rastro-" + std::to_string(first) + ".txt");
    const RunResult r = RunVelnor("envio.txt 1", "VELNOR_FILE_TRACE='" + trace.string() + "' ");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = AnswerLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), kAuthorised), count) << AnswerText();
    std::istringstream ops(ReadBytes(trace));
    int counted = 0;
    for (std::string line; std::getline(ops, line);)
      if (line.find(" sincronizar") != std::string::npos) {
        ++counted;
        syncLines += line + "\n";
      }
    return counted;
  };
  // The month's folders made first, by a run not counted; then runs of two and
  // five notes, whose costs once a run are the same.
  syncs(461, 1);
  const int two = syncs(471, 2);
  syncLines.clear();
  const int five = syncs(481, 5);
  EXPECT_GT(two, 0);
  EXPECT_LE(five - two, 3) << "duas notas: " << two << ", cinco: " << five << "\n" << syncLines;
}

// A query of a note filed already leaves its document as it stands: the same
// file (inode) and time, so a backup of the archive sees nothing changed.
TEST_F(SendCliTest, AQueryOfAFiledNoteLeavesItsFileAsItWas) {
  test::FakeAuthority authority;
  AddressTable(authority);
  Settings({"Modo Sincrono NF-e=1"});
  ASSERT_EQ(Send({Note({.block = 1, .number = 491})}).status, 0);
  const std::string key = AnswerLines().at(0);
  struct stat before {};
  ASSERT_EQ(::stat(Filed(key).c_str(), &before), 0) << Filed(key);
  WriteBytes(work_ / "consulta.txt", "13" + key + "SP" + test::TestPki().cnpj + " N\r\n");
  const RunResult r = RunVelnor("consulta.txt 2");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(AnswerLines().at(1), "100") << AnswerText();
  struct stat after {};
  ASSERT_EQ(::stat(Filed(key).c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

TEST_F(SendCliTest, OfflineContingencyIsFiledWithoutReachingTheAuthority) {
  test::FakeAuthority authority;
  AddressTable(authority);
  const RunResult r = Send({Note({.number = 304, .form = "2"})});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = AnswerLines();
  ASSERT_EQ(lines.size(), 4u) << AnswerText();
  EXPECT_EQ(AnswerText(), lines[0] + "\r\n100\r\n\r\nEMISSÃO EM CONTINGENCIA OFFLINE\r\n");
  EXPECT_TRUE(authority.Records().empty());
  EXPECT_TRUE(std::filesystem::exists(Filed(lines[0])));
  EXPECT_EQ(Journal().at(1), "100 - EMISSÃO EM CONTINGENCIA OFFLINE");
}

TEST_F(SendCliTest, ADeniedNoteIsReportedWithItsBoxAndNotFiled) {
  test::FakeAuthority authority;
  AddressTable(authority);
  for (const bool boxes : {true, false}) {
    SCOPED_TRACE(boxes);
    Settings({"Modo Sincrono NF-e=1", "[Mensagens]", boxes ? "MostraErros=T" : "MostraErros=F"});
    authority.Control("deny 110");
    const int number = boxes ? 311 : 312;
    const RunResult r = Send({Note({.number = number})});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = AnswerLines();
    ASSERT_EQ(lines.size(), 4u) << AnswerText();
    EXPECT_EQ(lines[1], "110");
    EXPECT_EQ(lines[3], "Uso Denegado");
    EXPECT_TRUE(std::regex_match(lines[2], std::regex(R"(135\d{12})"))) << lines[2];
    EXPECT_FALSE(std::filesystem::exists(Filed(lines[0])));
    const std::string box = "Erro na chamada do WS (enviar lote)...\n\n110 - Uso Denegado";
    EXPECT_EQ(r.err.find(box) != std::string::npos, boxes) << r.err;
    EXPECT_EQ(Journal().back(), "Transmissão Finalizada");
  }

  // The denied key sent again stays denied.
  const std::string key = AnswerLines().at(0);
  ASSERT_EQ(Send({Note({.number = 312})}).status, 0);
  EXPECT_EQ(AnswerLines(), (std::vector<std::string>{"Erro envio da NF-e: [chNFe:" + key + "]",
                                                     "312->205-Rejeição: NF-e está denegada na base de dados da SEFAZ"}));
  EXPECT_FALSE(std::filesystem::exists(Filed(key)));
}

TEST_F(SendCliTest, ARejectedNoteGetsTwoLinesAndLeavesInputAndArchiveAlone) {
  test::FakeAuthority authority;
  AddressTable(authority);
  Settings({"Modo Sincrono NF-e=1"});
  ASSERT_EQ(Send({Note({.number = 321})}).status, 0);
  const std::vector<std::string> first = AnswerLines();
  ASSERT_EQ(first.size(), 4u) << AnswerText();
  const std::string key = first[0];
  const std::string filed = ReadBytes(Filed(key));
  ASSERT_FALSE(filed.empty());

  // The same note again: the authority holds it already, authorised.
  std::filesystem::remove(program_ / "retorno.txt");
  RunResult r = RunVelnor("envio.txt 1");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(AnswerLines(), first);
  EXPECT_EQ(ReadBytes(Filed(key)), filed);

  // Another note of the same number: refused.
  std::filesystem::remove(program_ / "retorno.txt");
  WriteBytes(work_ / "envio.txt", test::SendFileText({Note({.block = 1, .number = 321})}));
  const std::string input = ReadBytes(work_ / "envio.txt");
  r = RunVelnor("envio.txt 1");
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = AnswerLines();
  ASSERT_EQ(lines.size(), 2u) << AnswerText();
  EXPECT_TRUE(lines[0].starts_with("Erro envio da NF-e: [chNFe:" + KeyStart(ThisMonth(), 321, "10203040")))
      << lines[0];
  EXPECT_TRUE(lines[1].starts_with("321->539-")) << lines[1];
  EXPECT_NE(lines[1].find("[chNFe:" + key + "]"), std::string::npos) << lines[1];
  const std::vector<std::string> journal = Journal();
  ASSERT_EQ(journal.size(), 3u);
  EXPECT_EQ(journal[0], "Transmissão Iniciada...");
  EXPECT_EQ(journal[1], lines[1].substr(std::string("321->539-").size()));
  EXPECT_EQ(journal[2], "Transmissão Finalizada");
  EXPECT_NE(r.err.find("Erro na chamada do WS (enviar lote)..\n\n"), std::string::npos) << r.err;
  EXPECT_EQ(ReadBytes(work_ / "envio.txt"), input);
  EXPECT_EQ(ReadBytes(Filed(key)), filed);
}

// The print of a note refills the payment and installment tables with that note;
// the note sent after it still gets its own.
TEST_F(SendCliTest, ANoteSentAfterAPrintedOneKeepsItsPaymentsAndInstallments) {
  test::FakeAuthority authority;
  AddressTable(authority);
  const auto groups = [](const std::string& xml) {
    const auto group = [&](const std::string& tag) {
      const std::size_t start = xml.find("<" + tag + ">");
      const std::size_t end = xml.find("</" + tag + ">");
      return start == std::string::npos || end == std::string::npos ? std::string()
                                                                    : xml.substr(start, end - start);
    };
    return group("cobr") + group("pag");
  };

  ASSERT_EQ(Send({Note({.block = 2, .number = 341})}).status, 0);
  const std::string alone = groups(ReadBytes(Filed(AnswerLines().at(0))));
  ASSERT_NE(alone, "");

  ASSERT_EQ(Send({Note({.block = 1, .number = 340}), Note({.block = 2, .number = 342})}).status, 0);
  const std::vector<std::string> lines = AnswerLines();
  ASSERT_EQ(lines.size(), 8u) << AnswerText();
  EXPECT_EQ(lines[5], "100");
  EXPECT_EQ(groups(ReadBytes(Filed(lines[4]))), alone);
}

// On every road of the send the note's PDF is made from the document just
// filed, held in memory: the same words in the same boxes as code 3 prints
// from the archive.
TEST_F(SendCliTest, ANotePrintedInTheSendShowsItsFiledDocumentAsCodeThreeDoes) {
  test::FakeAuthority authority;
  AddressTable(authority);
  struct Case {
    const char* name;
    std::string settings;
    std::vector<test::SendLines> notes;
  };
  const auto nfce = [](int number) {
    return Note({.number = number, .model = "65", .idCsc = "000001", .csc = "0123456789ABCDEF0123456789ABCDEF"});
  };
  // The issuer's street holds blanks that the note's XML does not keep.
  const std::vector<Case> cases{
      {"NF-e by receipt", "Modo Sincrono NF-e=0", {Note({.block = 1, .number = 345}), Note({.block = 2, .number = 346})}},
      {"NF-e synchronous", "Modo Sincrono NF-e=1", {Note({.block = 2, .number = 347})}},
      {"NFC-e", "", {nfce(348), nfce(349)}},
  };
  for (Case c : cases) {
    SCOPED_TRACE(c.name);
    Settings({c.settings});
    // As PDF, the DANFCe on its first layout.
    for (test::SendLines& note : c.notes)
      for (std::string& line : note)
        if (line.starts_with("02")) test::PutField(line, 531, "S41");
    const RunResult sent = Send(c.notes);
    ASSERT_EQ(sent.status, 0) << sent.err;
    const std::vector<std::string> lines = AnswerLines();
    ASSERT_EQ(lines.size(), 4 * c.notes.size()) << AnswerText();
    for (std::size_t n = 0; n < c.notes.size(); ++n) {
      const std::string key = lines[4 * n];
      SCOPED_TRACE(key);
      ASSERT_EQ(lines[4 * n + 1], "100");
      const std::filesystem::path inTheSend = XmlFolder() / (key + "-envio.pdf");
      std::filesystem::rename(XmlFolder() / (key + ".pdf"), inTheSend);
      WriteBytes(work_ / "imprimir.txt", "14" + key + "4NN1\r\n");
      const RunResult printed = RunVelnor("imprimir.txt 3", "QT_QPA_PLATFORM=offscreen");
      ASSERT_EQ(printed.status, 0) << printed.err;

      const std::vector<test::PdfWord> expected = test::PdfWords(XmlFolder() / (key + ".pdf"));
      const std::vector<test::PdfWord> actual = test::PdfWords(inTheSend);
      ASSERT_GT(expected.size(), 100u);
      ASSERT_EQ(actual.size(), expected.size());
      for (std::size_t i = 0; i < expected.size(); ++i) {
        const test::PdfWord &a = actual[i], &e = expected[i];
        EXPECT_EQ(std::tie(a.page, a.text, a.xMin, a.yMin, a.xMax, a.yMax),
                  std::tie(e.page, e.text, e.xMin, e.yMin, e.xMax, e.yMax))
            << i << ": " << a.text << " / " << e.text;
      }
    }
  }
}

TEST_F(SendCliTest, TwoNotesOfWhichTheFirstFailsReportBoth) {
  test::FakeAuthority authority;
  AddressTable(authority);
  // Note 331 (sent first) has an emission form that is neither "1" nor "2".
  const RunResult r = Send({Note({.block = 1, .number = 331, .form = "3"}), Note({.number = 332})});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = AnswerLines();
  ASSERT_EQ(lines.size(), 6u) << AnswerText();
  EXPECT_TRUE(lines[0].starts_with("Erro envio da NF-e: [chNFe:" + KeyStart(ThisMonth(), 331, "10203040")))
      << lines[0];
  EXPECT_EQ(lines[1], "Forma de emissão inválida: 3");
  EXPECT_EQ(lines[2].substr(0, 43), KeyStart(ThisMonth(), 332, "50607080"));
  EXPECT_EQ(lines[3], "100");
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Transmissão Iniciada...",
                                                 "Forma de emissão inválida: 3",
                                                 "Transmissão Finalizada",
                                                 std::string("100 - ") + kAuthorised,
                                                 "Transmissão Finalizada"}));
  EXPECT_EQ(Services(authority),
            (std::vector<std::string>{"status", "autorizacao", "retautorizacao"}));
}

// The certificate and the schema are prepared while the input is read; a wrong
// password or a broken schema still fails the note where it always did, and the
// note is not sent.
TEST_F(SendCliTest, AWrongCertificatePasswordOrABrokenSchemaFailsTheNoteAsBefore) {
  test::FakeAuthority authority;
  AddressTable(authority);
  const std::string settings = ReadBytes(program_ / "VELNOR.INI");
  const std::string password = "Senha_Arq_PFX=" + test::TestPki().password;
  std::string wrong = settings;
  wrong.replace(wrong.find(password), password.size(), "Senha_Arq_PFX=errada");
  WriteBytes(program_ / "VELNOR.INI", wrong);
  RunResult r = Send({Note({.number = 341})});
  std::vector<std::string> lines = AnswerLines();
  ASSERT_EQ(lines.size(), 2u) << AnswerText();
  EXPECT_TRUE(lines[0].starts_with("Erro envio da NF-e: [chNFe:")) << lines[0];
  EXPECT_NE(lines[1].find("senha"), std::string::npos) << lines[1];

  WriteBytes(program_ / "VELNOR.INI", settings);
  // A folder of schemas of its own in place of the shared one.
  const std::filesystem::path shared = std::filesystem::read_symlink(program_ / "Schemas");
  std::filesystem::remove(program_ / "Schemas");
  std::filesystem::copy(shared, program_ / "Schemas");
  WriteBytes(program_ / "Schemas" / "nfe_v4.00.xsd",
             "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element");
  r = Send({Note({.number = 342})});
  lines = AnswerLines();
  ASSERT_EQ(lines.size(), 2u) << AnswerText();
  EXPECT_NE(lines[1].find("Falha na validação dos dados da nota: 342"), std::string::npos) << lines[1];
  // The service status is asked before the note is validated.
  EXPECT_EQ(Services(authority), std::vector<std::string>{"status"});
}

TEST_F(SendCliTest, NotesNineAndTenGoInTextOrderEachFromItsOwnBlock) {
  test::FakeAuthority authority;
  AddressTable(authority);
  // Two blocks that end with no "24" or "33": the reader hands the next "01" back.
  const RunResult r = Send({Note({.number = 9}), Note({.number = 10})});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = AnswerLines();
  ASSERT_EQ(lines.size(), 8u) << AnswerText();
  EXPECT_EQ(lines[0].substr(0, 43), KeyStart(ThisMonth(), 10, "50607080"));
  EXPECT_EQ(lines[4].substr(0, 43), KeyStart(ThisMonth(), 9, "50607080"));
  EXPECT_EQ(lines[1], "100");
  EXPECT_EQ(lines[5], "100");
  EXPECT_TRUE(std::filesystem::exists(Filed(lines[0])));
  EXPECT_TRUE(std::filesystem::exists(Filed(lines[4])));
  EXPECT_EQ(Services(authority).size(), 6u);
}

// No "01" or "02" record: nothing is sent and no return file is written, as
// before; the run says so on stderr, in the log and in the journal and ends
// with 1.
TEST_F(SendCliTest, AnInputWithNoNoteSendsNothingLeavesNoReturnFileAndEndsWithOne) {
  Settings({"[Configuracoes]", "Gravar Log=1"});
  const struct {
    const char* name;
    std::string text;
  } inputs[] = {
      {"vazio", ""},
      {"só o 99", "99\r\n"},
      {"registros de outra operação", "13" + std::string(44, '3') + "SP\r\n13" + std::string(44, '5') + "SP\r\n"},
      {"linha em branco primeiro", "\r\n99\r\n"},
  };
  for (const auto& input : inputs) {
    SCOPED_TRACE(input.name);
    std::filesystem::remove(program_ / "retorno.txt");
    std::filesystem::remove(program_ / "LOG_VELNOR.TXT");
    WriteBytes(Answer(), text::Utf8ToAnsi(kOldAnswer));
    WriteBytes(work_ / "envio.txt", input.text);
    const RunResult r = RunVelnor("envio.txt 1");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "O arquivo de envio não contém nenhuma nota: envio.txt\n");
    EXPECT_FALSE(std::filesystem::exists(Answer()));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Transmissão Iniciada...",
                                                   "O arquivo de envio não contém nenhuma nota: envio.txt",
                                                   "Transmissão Finalizada"}));
    EXPECT_NE(text::AnsiToUtf8(ReadBytes(program_ / "LOG_VELNOR.TXT"))
                  .find(": O arquivo de envio não contém nenhuma nota: envio.txt \r\n"),
              std::string::npos);
  }
}

// The reading stops at an empty line. When a record follows it, the notes
// before it are sent and answered, the run tells the line and ends with 1;
// blank lines or "99" after it lose nothing and are not told.
TEST_F(SendCliTest, ABlankLineBeforeMoreRecordsIsToldAfterTheNotesBeforeItAreAnswered) {
  test::FakeAuthority authority;
  AddressTable(authority);
  Settings({"Modo Sincrono NF-e=1", "[Configuracoes]", "Gravar Log=1"});
  const test::SendLines first = Note({.block = 1, .number = 361});
  const std::string firstText = test::SendFileText({first});
  const std::string firstNote = firstText.substr(0, firstText.size() - 4);  // without its "99"
  const std::string blankLine = std::to_string(first.size() + 1);
  const struct {
    const char* name;
    std::string after;  // what follows the blank line
    bool told;
  } cases[] = {
      {"outra nota", test::SendFileText({Note({.number = 362})}), true},
      {"só o 99", " \r\n\r\n99\r\n", false},
      {"nada", "\r\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(program_ / "LOG_VELNOR.TXT");
    WriteBytes(work_ / "envio.txt", firstNote + "\r\n" + c.after);
    const RunResult r = RunVelnor("envio.txt 1");
    const std::string told = "Linha em branco na linha " + blankLine + ": as linhas seguintes do arquivo não foram lidas";
    EXPECT_EQ(r.status, c.told ? 1 : 0) << r.err;
    EXPECT_EQ(r.err.find(told) != std::string::npos, c.told) << r.err;
    EXPECT_EQ(text::AnsiToUtf8(ReadBytes(program_ / "LOG_VELNOR.TXT")).find(told) != std::string::npos, c.told);
    const std::vector<std::string> lines = AnswerLines();
    ASSERT_EQ(lines.size(), 4u) << AnswerText();
    EXPECT_EQ(lines[0].substr(0, 43), KeyStart(ThisMonth(), 361, "10203040"));
    EXPECT_EQ(lines[1], "100");
  }
}

// The text of every element `name` of the document, as a parser reads it.
std::vector<std::string> ElementTexts(const std::string& xml, std::string_view name) {
  std::vector<std::string> texts;
  xmlDoc* doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
  const std::function<void(xmlNode*)> walk = [&](xmlNode* node) {
    for (; node; node = node->next) {
      if (node->type != XML_ELEMENT_NODE) continue;
      if (reinterpret_cast<const char*>(node->name) == name) {
        xmlChar* content = xmlNodeGetContent(node);
        texts.emplace_back(reinterpret_cast<const char*>(content));
        xmlFree(content);
      }
      walk(node->children);
    }
  };
  if (doc) walk(xmlDocGetRootElement(doc));
  xmlFreeDoc(doc);
  return texts;
}

// A send file saved in UTF-8 reads as the same file in Windows-1252: accents
// cleaned up, none shifting a field; an apostrophe is one apostrophe for a
// parser of the note; a brand keeps its 40 characters.
TEST_F(SendCliTest, AUtf8SendFileGoesOutWithItsTextWhole) {
  test::FakeAuthority authority;
  AddressTable(authority);
  test::SendLines note = Note({.block = 1});
  const std::string brand = "PAPELARIA EXEMPLO COMÉRCIO DE PAPÉIS LTD";
  for (std::string& line : note)
    if (line.starts_with("20")) test::PutField(line, 78, text::Utf8ToAnsi(brand) + std::string(20, ' '));
  WriteBytes(work_ / "envio.txt", text::AnsiToUtf8(test::SendFileText({note})));
  const RunResult r = RunVelnor("envio.txt 1");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = AnswerLines();
  ASSERT_EQ(lines.size(), 4u) << AnswerText();
  EXPECT_EQ(lines[1], "100");
  const std::string filed = ReadBytes(Filed(lines[0]));
  EXPECT_EQ(ElementTexts(filed, "xProd"), (std::vector<std::string>{"Caneta esferografica azul \"cristal\"",
                                                                    "Caderno universitario 10 materias d'agua"}));
  EXPECT_EQ(ElementTexts(filed, "infCpl"),
            std::vector<std::string>{"Pedido de compra n 4521. Entregar em horario comercial.;Documento emitido "
                                     "por ME ou EPP optante pelo Simples Nacional: nao."});
  EXPECT_EQ(ElementTexts(filed, "marca"), std::vector<std::string>{"PAPELARIA EXEMPLO COMERCIO DE PAPEIS LTD"});
  EXPECT_EQ(ElementTexts(filed, "nVol"), std::vector<std::string>{"1-2"});
}

TEST_F(SendCliTest, ANoteTheReaderCouldNotReadWholeIsNotSent) {
  test::FakeAuthority authority;
  AddressTable(authority);
  test::SendLines note = Note({.number = 341});
  for (std::string& line : note)
    if (line.starts_with("060410")) line.replace(2, 4, "0999");
  const RunResult r = Send({note});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = AnswerLines();
  ASSERT_EQ(lines.size(), 2u) << AnswerText();
  EXPECT_EQ(lines[0], "Erro envio da NF-e: [chNFe:]");
  EXPECT_TRUE(lines[1].starts_with("Nota não enviada: 341: Código de ICMS \"099\"")) << lines[1];
  EXPECT_TRUE(authority.Records().empty());
}

TEST_F(SendCliTest, AnAuthorityDownOrSilentGivesFailureLinesWithinTheTimeOut) {
  auto authority = std::make_unique<test::FakeAuthority>();
  Settings({"[Mensagens]", "MostraErros=F"});
  AddressTable(*authority);
  // Far below the silence, far above what a run needs besides its time-out.
  const auto bound = std::chrono::milliseconds(1500 + 10000);
  authority->Control("delay 60000");
  for (const bool silent : {true, false}) {
    SCOPED_TRACE(silent);
    if (!silent) authority.reset();
    const auto start = std::chrono::steady_clock::now();
    const RunResult r = Send({Note({.number = 351})});
    EXPECT_LT(std::chrono::steady_clock::now() - start, bound);
    EXPECT_EQ(r.status, 0) << r.err;
    // The failure line is the engine's error text, its line breaks made blanks.
    const std::string answer = AnswerText();
    EXPECT_TRUE(std::regex_match(
        answer, std::regex("Erro envio da NF-e: \\[chNFe:" + KeyStart(ThisMonth(), 351, "50607080") +
                           "\\d\\]\r\nWebService Consulta Status serviço: - Inativo ou "
                           "Inoperante tente novamente\\.[^\r\n]*\r\n")))
        << answer;
    const std::vector<std::string> journal = Journal();
    EXPECT_EQ(journal.front(), "Transmissão Iniciada...");
    EXPECT_EQ(journal.back(), "Transmissão Finalizada");
  }
}

TEST_F(SendCliTest, AnNFCeIsSentWithItsSecurityCodeAndFailsWithoutOne) {
  test::FakeAuthority authority;
  AddressTable(authority);
  // NFC-e are sent synchronously unless the settings say otherwise.
  RunResult r = Send({Note({.number = 361, .model = "65", .idCsc = "000001",
                            .csc = "0123456789ABCDEF0123456789ABCDEF"})});
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = AnswerLines();
  ASSERT_EQ(lines.size(), 4u) << AnswerText();
  EXPECT_TRUE(lines[0].starts_with("35" + ThisMonth() + test::TestPki().cnpj + "65001000000361"));
  EXPECT_EQ(lines[1], "100");
  const std::string filed = ReadBytes(Filed(lines[0]));
  EXPECT_NE(filed.find("<qrCode>"), std::string::npos);
  EXPECT_EQ(test::SchemaErrors(filed, test::SchemasDir() / "PL_009_V4" / "procNFe_v4.00.xsd"),
            std::vector<std::string>{});
  EXPECT_EQ(Services(authority), (std::vector<std::string>{"status", "autorizacao"}));

  r = Send({Note({.number = 362, .model = "65"})});
  EXPECT_EQ(r.status, 0) << r.err;
  lines = AnswerLines();
  ASSERT_EQ(lines.size(), 2u) << AnswerText();
  EXPECT_TRUE(lines[0].starts_with("Erro envio da NF-e: [chNFe:35" + ThisMonth())) << lines[0];
  // Synchronous: the note's number and the status of an exchange that never happened.
  EXPECT_EQ(lines[1], "362->0-CSC/IdCSC não informado");
  EXPECT_EQ(Services(authority).size(), 2u);
}

TEST_F(SendCliTest, ANoteWithAWrongRecipientCnpjIsRefused) {
  test::FakeAuthority authority;
  AddressTable(authority);
  Settings({"Modo Sincrono NF-e=1"});
  test::SendLines note = Note({.number = 391});
  for (std::string& line : note)
    if (line.starts_with("03")) test::PutField(line, 3, "45678901000123");
  const RunResult r = Send({note});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = AnswerLines();
  ASSERT_EQ(lines.size(), 2u) << AnswerText();
  EXPECT_EQ(lines[1], "391->208-Rejeição: CNPJ do destinatário inválido");
  // The authority's refusal.
  EXPECT_EQ(Services(authority), (std::vector<std::string>{"status", "autorizacao"}));
}

// The input's ICMS total differs from its items' (15.00 and 45.36): the
// authority refuses the note and nothing is filed.
TEST_F(SendCliTest, ANoteWhoseTotalsDifferFromItsItemsIsRefused) {
  test::FakeAuthority authority;
  AddressTable(authority);
  Settings({"Modo Sincrono NF-e=1"});
  test::SendLines note = Note({.block = 1, .number = 392});
  for (std::string& line : note)
    if (line.starts_with("08")) test::PutField(line, 18, "          50.00");
  const RunResult r = Send({note});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = AnswerLines();
  ASSERT_EQ(lines.size(), 2u) << AnswerText();
  EXPECT_TRUE(lines[0].starts_with("Erro envio da NF-e: [chNFe:" + KeyStart(ThisMonth(), 392, "10203040")))
      << lines[0];
  EXPECT_EQ(lines[1], "392->532-Rejeição: Total do ICMS difere do somatório dos itens");
  EXPECT_EQ(Journal().at(1), "Rejeição: Total do ICMS difere do somatório dos itens");
  EXPECT_FALSE(std::filesystem::exists(program_ / "xml_notas"));
  EXPECT_EQ(Services(authority), (std::vector<std::string>{"status", "autorizacao"}));
}

TEST_F(SendCliTest, AnNFCeOfSPNeedsTheRegisteredCscAndThePublishedQrCodeAddress) {
  constexpr const char* kRegistered = "0123456789ABCDEF0123456789ABCDEF";
  test::FakeAuthorityOptions options;
  options.arguments = {"--csc", std::string("1:") + kRegistered};
  test::FakeAuthority authority(options);
  AddressTable(authority);
  const auto nfce = [](int number, const std::string& csc) {
    return Note({.number = number, .model = "65", .idCsc = "000001", .csc = csc});
  };
  ASSERT_EQ(Send({nfce(371, kRegistered)}).status, 0);
  EXPECT_EQ(AnswerLines().at(1), "100") << AnswerText();

  ASSERT_EQ(Send({nfce(372, "FEDCBA9876543210FEDCBA9876543210")}).status, 0);
  EXPECT_EQ(AnswerLines().at(1), "372->464-Rejeição: Código de Hash no QR-Code difere do calculado");

  // The QR-code address changed in the override file.
  const std::string published = "URL-QRCode=https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode\r\n";
  std::string table = ReadBytes(work_ / "NFeServicos.ini");
  const std::size_t at = table.find(published);
  ASSERT_NE(at, std::string::npos);
  table.replace(at, published.size(), "URL-QRCode=https://www.homologacao.nfce.fazenda.sp.gov.br/consulta\r\n");
  WriteBytes(work_ / "NFeServicos.ini", table);
  ASSERT_EQ(Send({nfce(373, kRegistered)}).status, 0);
  EXPECT_EQ(AnswerLines().at(1),
            "373->395-Rejeição: Endereço do site da UF da Consulta via QRCode diverge do previsto");
}

// An earlier return file that cannot be deleted could be read as this run's
// answer: the run stops before anything is sent.
TEST_F(SendCliTest, AReturnFileThatCannotBeDeletedStopsTheRunBeforeAnyNote) {
  test::FakeAuthority authority;
  AddressTable(authority);
  Settings({"[Mensagens]", "MostraErros=F"});
  // The return file's name is taken by a folder that is not empty.
  std::filesystem::remove(Answer());
  std::filesystem::create_directory(Answer());
  WriteBytes(Answer() / "outro.txt", "x");
  const RunResult r = Send({Note({.number = 371}), Note({.number = 372})});
  EXPECT_EQ(r.status, 2) << r.err;
  const std::string reason = "Não foi possível excluir o arquivo \"" + Answer().string() + "\"";
  EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
  EXPECT_EQ(Services(authority), std::vector<std::string>{});
  const std::vector<std::string> journal = Journal();
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_TRUE(journal[0].starts_with(reason)) << journal[0];
  EXPECT_EQ(ReadBytes(Answer() / "outro.txt"), "x");
}

}  // namespace
}  // namespace velnor
