// The built program sending and querying notes against the fake authority when
// something goes wrong after the authority answered: printing, filing, the
// return folder, spoiled answers, a killed run, two runs on one return file.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/text/windows1252.h"
#include "tests/app/program_runner.h"
#include "tests/app/protocol_query_proxy.h"
#include "tests/support/crlf_lines.h"
#include "tests/support/example_send_input.h"
#include "tests/support/fake_authority.h"
#include "tests/support/filed_note_digest.h"
#include "tests/support/fixed_width_line.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_pki.h"
#include "tests/support/xml_schema.h"
#include "tests/support/access_key_digit.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;
using test::ExampleNote;
using test::ReadBytes;
using test::RunResult;
using test::WriteBytes;

// Drives the built program as a separate process and judges it by what it leaves on disk, on
// stderr and in its exit status. A test writes the input file, tells the fake authority how to
// misbehave, runs the program, then reads the return file, the journal, the archive folder and the
// authority's records. In the return file an authorised or denied note takes four lines (key,
// status, protocol, reason) and a failed one takes two, so many checks step through the lines by
// four. Runs within one test share the same folders, and what an earlier run left there is often
// the point of the next.
constexpr const char* kAuthorised = "Autorizado o uso da NF-e";

class SendNoNoteLostTest : public ::testing::Test, public test::ProgramRunner {
 protected:
  // The base classes and authority_ are built before this body runs, so the folders and the
  // authority's address table are there to be used. The address table goes into the working
  // folder, where a test can later replace it.
  SendNoNoteLostTest() {
    InstallSchemasAndTestCa();
    for (const char* folder : {"ret", "xml", "notas"}) fs::create_directory(work_ / folder);
    Settings({});
    fs::copy_file(authority_.ServicesIni(), work_ / "NFeServicos.ini");
  }

  // "VELNOR.INI": return, XML and archive folders, the company's PFX file, layout
  // 4.00, synchronous NF-e, then `more`.
  void Settings(const std::vector<std::string>& more, const std::string& returnFolder = "ret/") {
    // The whole text is built in UTF-8 and converted once at the end, because the program's files
    // are in the Windows ANSI code page; AnswerText and Journal convert the other way.
    const auto& pki = test::TestPki();
    std::string text = "[Diretórios]\r\nRecibo=" + work_.folder() + returnFolder + "\r\nXml=" + Folder("xml") +
                       "\r\nXml_Notas=" + Folder("notas") + "\r\nArquivo_PFX=" + pki.company_pfx.string() +
                       "\r\nSenha_Arq_PFX=" + pki.password +
                       "\r\n[SSL]\r\nSSLLib=OpenSSL\r\n[WebServices]\r\nVersaoLeiaute=4.00\r\n"
                       "Modo Sincrono NF-e=1\r\nTimeOut=3000\r\n[Mensagens]\r\nMostraErros=F\r\n";
    // These lines land after the [Mensagens] section, so a key meant for another section needs its
    // own section header before it in `more`.
    for (const std::string& line : more) text += line + "\r\n";
    WriteBytes(program_ / "VELNOR.INI", text::Utf8ToAnsi(text));
  }
  // The trailing slash matters because the settings text and the paths built from it are joined as
  // plain strings.
  std::string Folder(const std::string& name) const { return (work_ / name).string() + "/"; }

  // A note of the example block 2 (no print: "N" at 531) with its number.
  static test::SendLines Note(int number, const std::string& printFlag = "N", const std::string& mode = "1") {
    test::SendLines lines = ExampleBlock(ExampleNote{.block = 2, .number = number}, test::TestPki().cnpj);
    for (std::string& line : lines)
      if (line.starts_with("02")) {
        // Both fields are overwritten in place at fixed columns of the "02" line, 531 for the
        // print flag and 532 for the mode, so the other columns stay where they were.
        test::PutField(line, 531, printFlag);
        test::PutField(line, 532, mode);
      }
    return lines;
  }
  void Input(const std::vector<test::SendLines>& notes) {
    WriteBytes(work_ / "envio.txt", test::SendFileText(notes));
  }
  RunResult Send(const std::vector<test::SendLines>& notes) {
    Input(notes);
    // The arguments are the input file and the operation code: 1 sends the notes, and the tests
    // below use 2 to query one.
    return RunVelnor("envio.txt 1");
  }

  fs::path Answer() const { return work_ / "ret" / "recibo.txt"; }
  std::string AnswerText() const { return text::AnsiToUtf8(ReadBytes(Answer())); }
  std::vector<std::string> AnswerLines() const { return test::CrLfLines(AnswerText()); }
  // The journal's texts without their date and time.
  std::vector<std::string> Journal() const {
    std::vector<std::string> texts;
    // Group 2 is what follows the stamp, so "05/03/2024 10:20:30: Transmissão Finalizada" yields
    // "Transmissão Finalizada". The time is optional in the pattern. A line without a stamp is
    // kept with a "?" in front, which makes an exact comparison fail and shows the odd line.
    static const std::regex stamped(R"(\d\d/\d\d/\d{4}( \d\d:\d\d:\d\d)?: (.*))");
    for (const std::string& line : test::CrLfLines(text::AnsiToUtf8(ReadBytes(program_ / "retorno.txt")))) {
      std::smatch m;
      texts.push_back(std::regex_match(line, m, stamped) ? m[2].str() : "?" + line);
    }
    return texts;
  }
  std::vector<std::string> Archived() const {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(work_ / "notas"))
      if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), work_ / "notas").string());
    // Directory iteration has no defined order, so the list is sorted before tests compare it.
    std::sort(files.begin(), files.end());
    return files;
  }
  fs::path Filed(const std::string& key) const {
    // Characters 2 to 5 of the key are the two-digit year and the month of issue: a key starting
    // 352405 is filed under "202405/NFe".
    return work_ / "notas" / ("20" + key.substr(2, 4)) / "NFe" / (key + "-ProcNFE.xml");
  }
  // The filed document is valid against the schema and its signature verifies.
  void ExpectValidFiled(const std::string& key, const std::string& nProt) const {
    const std::string filed = ReadBytes(Filed(key));
    // ASSERT leaves only this helper, not the calling test, so the caller goes on to its other
    // checks.
    ASSERT_FALSE(filed.empty()) << key;
    EXPECT_NE(filed.find("<nProt>" + nProt + "</nProt>"), std::string::npos) << key;
    EXPECT_EQ(test::SchemaErrors(filed, test::SchemasDir() / "PL_009_V4" / "procNFe_v4.00.xsd"),
              std::vector<std::string>{});
    // The --id-attr option tells xmlsec1 that Id on infNFe is an XML ID. Without it the
    // signature's reference to the signed element could not be resolved and verification would
    // fail even for a good document.
    const std::string command = "xmlsec1 --verify --trusted-pem '" + test::TestPki().ca_cert.string() +
                                "' --id-attr:Id http://www.portalfiscal.inf.br/nfe:infNFe '" + Filed(key).string() +
                                "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << key;
  }
  // The command line of a run in the background: its process id in `pidFile`.
  std::string Command(const std::string& arguments, const std::string& tag) const {
    // The inner shell writes its own process id and then execs the program, which keeps that id,
    // so the pid file names the program itself and not a wrapper. The single quotes keep $$ from
    // being expanded by the outer shell. Output, errors and pid go to files named by the tag, so
    // two runs can go on at once without mixing them.
    return "cd '" + work_.path().string() + "' && env -i PATH=/usr/bin:/bin HOME='" + work_.path().string() +
           "' XDG_CONFIG_HOME='" + (work_ / "config").string() + "' XDG_DATA_HOME='" + (work_ / "data").string() +
           "' TZ=America/Sao_Paulo timeout 30 sh -c 'echo $$ >" + tag + ".pid; exec \"" +
           (program_ / "velnor").string() + "\" " + arguments + "' >" + tag + ".out 2>" + tag + ".err";
  }
  // std::system returns a wait status, not an exit code. A process that did not exit normally
  // gives -1, which cannot be mistaken for success.
  static int ExitStatus(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1; }

  test::FakeAuthority authority_;
};

TEST_F(SendNoNoteLostTest, APrintThatFailsAddsNoLineAndTheNextNoteIsSent) {
  // Print mode "3" goes to the default printer, and there is none.
  const RunResult r = Send({Note(501, "S", "3"), Note(502, "S", "3")});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = AnswerLines();
  // Two notes of four lines each. The comparison below takes only keys and protocols from the
  // answer itself, so an extra line or a changed ending anywhere breaks it.
  ASSERT_EQ(lines.size(), 8u) << AnswerText();
  EXPECT_EQ(AnswerText(), lines[0] + "\r\n100\r\n" + lines[2] + "\r\n" + kAuthorised + "\r\n" + lines[4] +
                              "\r\n100\r\n" + lines[6] + "\r\n" + kAuthorised + "\r\n");
  EXPECT_NE(r.err.find("Ocorreu um erro: "), std::string::npos) << r.err;
  // One status line stands for the whole run, although two notes were sent.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Transmissão Iniciada...", std::string("100 - ") + kAuthorised,
                                                 "Transmissão Finalizada"}));
  ExpectValidFiled(lines[0], lines[2]);
  ExpectValidFiled(lines[4], lines[6]);
}

TEST_F(SendNoNoteLostTest, AnAuthorisedNoteThatCannotBeFiledSaysSoInItsLinesAndKeepsItsCopy) {
  // The month folder is a file: nothing can be filed in it.
  const std::string today = test::BrasiliaToday();
  // The date is dd/mm/yyyy, so 07/03/2025 gives "202503", the folder the note would be filed in. A
  // plain file of that name makes creating the folder fail.
  WriteBytes(work_ / "notas" / ("20" + today.substr(8, 2) + today.substr(3, 2)), "não é uma pasta");
  const RunResult r = Send({Note(511), Note(512)});
  EXPECT_EQ(r.status, 1) << r.err;
  const std::vector<std::string> lines = AnswerLines();
  ASSERT_EQ(lines.size(), 8u) << AnswerText();
  // Each note's block starts at 0 or 4. Both are checked, so the first filing failure must not
  // stop the second note from being sent and reported.
  for (const std::size_t at : {0u, 4u}) {
    EXPECT_EQ(lines[at + 1], "100");
    EXPECT_TRUE(std::regex_match(lines[at + 2], std::regex(R"(\d{15})"))) << lines[at + 2];
    // The caller reads it in the note's own reason line, the line count kept.
    EXPECT_TRUE(lines[at + 3].starts_with(std::string(kAuthorised) + ", mas não arquivada: ")) << lines[at + 3];
    EXPECT_NE(lines[at + 3].find("a cópia " + (work_ / "xml" / (lines[at] + "-nfe.xml")).string() + " foi mantida"),
              std::string::npos)
        << lines[at + 3];
    // The kept copy must already carry the protocol; otherwise the proof of authorisation would
    // exist only in the return file.
    const std::string copy = ReadBytes(work_ / "xml" / (lines[at] + "-nfe.xml"));
    EXPECT_NE(copy.find("<nProt>" + lines[at + 2] + "</nProt>"), std::string::npos) << lines[at];
    EXPECT_NE(r.err.find("Nota " + lines[at] + " autorizada, mas não arquivada"), std::string::npos) << r.err;
  }
  EXPECT_EQ(Journal().back(), "Transmissão Finalizada");
}

TEST_F(SendNoNoteLostTest, WithoutAReturnFolderNothingIsSent) {
  WriteBytes(work_ / "arquivo", "x");
  // The two cases are a path that does not exist and a path that is a plain file.
  for (const std::string folder : {"sumiu", "arquivo"}) {
    SCOPED_TRACE(folder);
    Settings({}, folder + "/");
    const RunResult r = Send({Note(521)});
    EXPECT_EQ(r.status, 2) << r.err;
    const std::string reason = "Pasta do arquivo de retorno inacessível: " + work_.folder() + folder;
    EXPECT_EQ(r.err, reason + "\n");
    EXPECT_EQ(Journal().back(), reason);
    // Not even a status call may reach the authority, since its answer could not be written
    // anywhere.
    EXPECT_TRUE(authority_.Records().empty());
  }
  // The program must report the missing folder, not create it.
  EXPECT_FALSE(fs::exists(work_ / "sumiu"));
}

// An answer that cannot be read (a protocol that does not hold, a DTD) is no
// result, and the authority may hold the note: its query in the same run tells,
// and the note is reported and filed as the authority holds it.
TEST_F(SendNoNoteLostTest, AnUnreadableAnswerIsFollowedByTheNotesQuery) {
  int number = 530;
  for (const char* fault : {"nprot-vazio", "chave-outra", "doctype"}) {
    SCOPED_TRACE(fault);
    authority_.Control(std::string("garble ") + fault);
    // The number goes up before use, giving notes 531, 532 and 533. Each round therefore has a new
    // key, and no round can be answered as a duplicate of an earlier one.
    const RunResult r = Send({Note(++number)});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = AnswerLines();
    ASSERT_EQ(lines.size(), 4u) << AnswerText();
    // The nine-digit note number starts at position 25 of the key, after state (2), year and month
    // (4), CNPJ (14), model (2) and series (3).
    EXPECT_EQ(lines[0].substr(25, 9), "000000" + std::to_string(number));
    EXPECT_EQ(lines[1], "100");
    EXPECT_EQ(lines[3], kAuthorised);
    ExpectValidFiled(lines[0], lines[2]);
  }
  EXPECT_EQ(Archived().size(), 3u);
}

TEST_F(SendNoNoteLostTest, AReasonBrokenOverLinesStaysOnItsLine) {
  // An issue date of long ago: the authority refuses the note.
  test::SendLines note = Note(541);
  const std::string today = test::BrasiliaToday();
  // The replacement has the same ten characters as the date it replaces, so the fixed columns
  // hold, and the search ends once no occurrence of today is left.
  for (std::string& line : note)
    for (std::size_t at; (at = line.find(today)) != std::string::npos;) line.replace(at, 10, "02/01/2020");
  authority_.Control("garble motivo-linhas");
  const RunResult r = Send({note});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = AnswerLines();
  ASSERT_EQ(lines.size(), 2u) << AnswerText();
  // The key follows the changed issue date: 35 for the state, then 20 for the year 2020.
  EXPECT_EQ(lines[0].substr(0, 31), "Erro envio da NF-e: [chNFe:3520");
  EXPECT_TRUE(lines[1].starts_with("541->228-")) << lines[1];
  EXPECT_NE(lines[1].find("Linha um linha dois linha três "), std::string::npos) << lines[1];
  const std::vector<std::string> journal = Journal();
  ASSERT_EQ(journal.size(), 3u);
  // The first nine characters, "541->228-", are the note number and status code; the journal holds
  // the reason text alone.
  EXPECT_EQ(journal[1], lines[1].substr(9));
}

TEST_F(SendNoNoteLostTest, ARunKilledAfterTheAuthorityAnsweredIsFinishedByTheNextOne) {
  Input({Note(551), Note(552), Note(553)});
  // The authority authorises 552 and the run dies before it reads the answer.
  authority_.Control("kill " + (work_ / "a.pid").string() + " 2");
  // The kill falls on the second authorisation. Note 551 is then filed, 552 is held by the
  // authority but unknown here, and 553 has not been sent.
  const int killed = std::system(Command("envio.txt 1", "a").c_str());
  EXPECT_NE(ExitStatus(killed), 0);
  ASSERT_EQ(Archived().size(), 1u);
  authority_.Control("kill off");
  // Records of the killed run stay in the list, so the position is kept to look only at what the
  // second run asks.
  const std::size_t before = authority_.Records().size();

  // The caller writes the file again, its nature of operation spelt otherwise:
  // only the copy the killed run signed matches what the authority holds, and
  // the two notes it holds are answered as authorised with a warning that the
  // changed ones were not sent.
  std::string input = ReadBytes(work_ / "envio.txt");
  // Position 6 is the final "a" of "Remessa", giving "Remesso". One byte replaces one byte, so the
  // fixed columns stay put, and the changed text no longer matches the search.
  for (std::size_t at; (at = input.find("Remessa de amostra")) != std::string::npos;) input[at + 6] = 'o';
  WriteBytes(work_ / "envio.txt", input);
  const int rerun = std::system(Command("envio.txt 1", "b").c_str());
  EXPECT_EQ(ExitStatus(rerun), 1) << ReadBytes(work_ / "b.err");
  const std::vector<std::string> lines = AnswerLines();
  ASSERT_EQ(lines.size(), 12u) << AnswerText();
  const std::string err = ReadBytes(work_ / "b.err");
  for (const std::size_t at : {0u, 4u})
    EXPECT_NE(err.find("A nota " + lines[at] + " enviada agora difere da autorizada pelo protocolo " + lines[at + 2] +
                       " (campo ide/natOp) e não foi enviada"),
              std::string::npos)
        << err;
  // Note 553 was new to the authority, so its changed text was really sent and needs no warning.
  EXPECT_EQ(err.find("A nota " + lines[8]), std::string::npos) << err;
  for (std::size_t at = 0; at < 12; at += 4) {
    EXPECT_EQ(lines[at + 1], "100") << lines[at];
    EXPECT_EQ(lines[at + 3], kAuthorised);
    ExpectValidFiled(lines[at], lines[at + 2]);
  }
  EXPECT_EQ(Archived().size(), 3u);
  // Note 552 must be filed with the wording that was signed and authorised, not with the wording
  // now in the input file; 553 carries the new wording.
  EXPECT_NE(ReadBytes(Filed(lines[4])).find("<natOp>Remessa de amostra"), std::string::npos);
  EXPECT_NE(ReadBytes(Filed(lines[8])).find("<natOp>Remesso de amostra"), std::string::npos);
  // Two duplicates, each followed by the query of its protocol; the note the
  // archive lacked is queried again with its signed copy loaded.
  const std::vector<test::AuthorityRecord> records = authority_.Records();
  std::vector<std::string> services;
  for (std::size_t i = before; i < records.size(); ++i)
    if (records[i].service != "status") services.push_back(records[i].service + " " + std::to_string(records[i].cStat));
  // The calls run in note order: 551 takes the first two, 552 the next three and 553 the last. The
  // authorisation call records 104 for duplicates and for the new note alike, so it is the query
  // after it that marks a duplicate.
  EXPECT_EQ(services, (std::vector<std::string>{"autorizacao 104", "consultaprotocolo 100", "autorizacao 104",
                                                "consultaprotocolo 100", "consultaprotocolo 100",
                                                "autorizacao 104"}));
  // Once all three notes are filed, no working copy may remain in the XML folder.
  for (const std::string& name : test::FileNames(work_ / "xml"))
    EXPECT_EQ(name.find("-nfe"), std::string::npos) << name;
}

// A re-run whose protocol query gets no usable answer cannot tell whether the
// notes the authority holds are authorised: no refusal, exit status 1, and the
// advice to query them; a clean run then reports and files them all.
TEST_F(SendNoNoteLostTest, ADuplicateWhoseProtocolQueryFailsIsNoRefusal) {
  Input({Note(591), Note(592)});
  // The authority authorises 592 and the run dies before it reads the answer.
  authority_.Control("kill " + (work_ / "a.pid").string() + " 2");
  EXPECT_NE(ExitStatus(std::system(Command("envio.txt 1", "a").c_str())), 0);
  const std::vector<std::string> first = AnswerLines();
  // Only 591 was reported before the kill. Its key and protocol are kept here to compare with the
  // later runs.
  ASSERT_EQ(first.size(), 4u) << AnswerText();
  ASSERT_EQ(Archived().size(), 1u);

  test::ProtocolQueryProxy proxy(authority_);
  // The program now finds its services through the proxy, which can spoil the protocol query while
  // the authority behind it keeps its notes.
  WriteBytes(work_ / "NFeServicos.ini", proxy.AddressTable());
  const std::string advice = ". Consulte a situação da nota antes de reenviar.";
  std::string nProt592;
  struct Case {
    const char* spoil;
    std::string reason;  // the reason the query failed, or a part of it
  };
  for (const Case& c : {Case{"503", "Erro HTTP: 503 URL: "},
                        Case{"nprot-vazio", " sem o número do protocolo (nProt)" + advice},
                        Case{"doctype", ": documento com DTD (<!DOCTYPE) não é aceito" + advice}}) {
    SCOPED_TRACE(c.spoil);
    proxy.Spoil(c.spoil);
    const RunResult r = RunVelnor("envio.txt 1");
    EXPECT_EQ(r.status, 1) << r.err;
    const std::vector<std::string> lines = AnswerLines();
    // Two lines for each note, the failure form, as neither can be called authorised.
    ASSERT_EQ(lines.size(), 4u) << AnswerText();
    EXPECT_EQ(lines[0], "Erro envio da NF-e: [chNFe:" + first[0] + "]");
    const std::string failed = "->204-Duplicidade de NF-e [nProt:";
    EXPECT_TRUE(lines[1].starts_with("591" + failed + first[2] + "]: a consulta do protocolo falhou: ")) << lines[1];
    EXPECT_TRUE(lines[2].starts_with("Erro envio da NF-e: [chNFe:")) << lines[2];
    // ASSERT is needed because the next line cuts the 15-digit protocol out just after this
    // prefix; on a shorter line substr would throw.
    ASSERT_TRUE(lines[3].starts_with("592" + failed)) << lines[3];
    nProt592 = lines[3].substr(3 + failed.size(), 15);
    for (const std::size_t at : {1u, 3u}) {
      EXPECT_NE(lines[at].find(c.reason), std::string::npos) << lines[at];
      EXPECT_TRUE(lines[at].ends_with(advice)) << lines[at];
      EXPECT_EQ(lines[at].find("Rejeição"), std::string::npos) << lines[at];
    }
    EXPECT_EQ(Journal().back(), "Transmissão Finalizada");
    // The count stays at the one note filed before the kill, so a failed query files nothing.
    EXPECT_EQ(Archived().size(), 1u);
  }

  // With the authority's own address table back, the same input file is sent once more without the
  // proxy.
  WriteBytes(work_ / "NFeServicos.ini", ReadBytes(authority_.ServicesIni()));
  const RunResult r = RunVelnor("envio.txt 1");
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = AnswerLines();
  ASSERT_EQ(lines.size(), 8u) << AnswerText();
  EXPECT_EQ(lines[0], first[0]);
  EXPECT_EQ(lines[2], first[2]);
  // The protocol reported in the end must be the one named in the duplicate answers, so 592 was
  // not authorised a second time.
  EXPECT_EQ(lines[6], nProt592);
  for (const std::size_t at : {0u, 4u}) {
    EXPECT_EQ(lines[at + 1], "100");
    ExpectValidFiled(lines[at], lines[at + 2]);
  }
  EXPECT_EQ(Archived().size(), 2u);
}

// A note filed beside the program for want of the archive folder, sent again
// once the folder is made, then queried: every filed copy holds the signature
// its protocol authorised.
TEST_F(SendNoNoteLostTest, ANoteFiledBesideTheProgramAndSentAgainIsFiledWithItsOwnSignature) {
  fs::remove(work_ / "notas");
  RunResult r = Send({Note(601)});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> first = AnswerLines();
  ASSERT_EQ(first.size(), 4u) << AnswerText();
  const std::string key = first[0];
  // Without the configured archive folder the note goes to "xml_notas" beside the program, with
  // the same month and type folders below it.
  const fs::path besideProgram = program_ / "xml_notas" / ("20" + key.substr(2, 4)) / "NFe" / (key + "-ProcNFE.xml");
  ASSERT_TRUE(fs::exists(besideProgram));

  fs::create_directory(work_ / "notas");
  r = RunVelnor("envio.txt 1");
  const std::vector<std::string> again = AnswerLines();
  // Either outcome is accepted: the note is recovered with the same four lines, or the run ends
  // with status 1 and advises a query. The checks after the query hold for both.
  if (r.status == 0) {
    // Recovered: the note the authority holds, with its protocol.
    EXPECT_EQ(again, first) << r.err;
  } else {
    EXPECT_EQ(r.status, 1) << r.err;
    ASSERT_EQ(again.size(), 2u) << AnswerText();
    EXPECT_TRUE(again[1].ends_with("Consulte a situação da nota antes de reenviar.")) << again[1];
  }

  // Columns count from 1: the 44-digit key fills 3 to 46, the state 47 and 48, and the 14-digit
  // CNPJ 49 to 62, so the fields meet without gaps.
  WriteBytes(work_ / "consulta.txt", test::FixedWidthLine("13").At(3, key).At(47, "SP").At(49, test::TestPki().cnpj)
                                         .At(63, "1").At(64, "N").Bytes() + "\r\n");
  r = RunVelnor("consulta.txt 2");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(AnswerLines(), first);
  int filed = 0;
  for (const fs::path& archive : {work_ / "notas", program_ / "xml_notas"})
    for (const auto& entry : fs::recursive_directory_iterator(archive)) {
      if (!entry.path().string().ends_with("-ProcNFE.xml")) continue;
      SCOPED_TRACE(entry.path().string());
      ++filed;
      const std::string document = ReadBytes(entry.path());
      // An empty text means that the digest fits the document. A signature from one sending joined
      // to the content of another would show up here.
      EXPECT_EQ(test::FiledDigestMismatch(document), "");
      EXPECT_EQ(test::SchemaErrors(document, test::SchemasDir() / "PL_009_V4" / "procNFe_v4.00.xsd"),
                std::vector<std::string>{});
    }
  // One copy lies beside the program from the first run and one in the configured archive,
  // whichever branch was taken above.
  EXPECT_EQ(filed, 2);
}

TEST_F(SendNoNoteLostTest, TwoRunsOnOneReturnFileTakeTurns) {
  // The delay keeps the first run busy with the authority long enough for the second to start
  // meanwhile.
  authority_.Control("delay 700");
  WriteBytes(work_ / "um.txt", test::SendFileText({Note(561)}));
  WriteBytes(work_ / "dois.txt", test::SendFileText({Note(562), Note(563)}));
  int first = -1;
  // The lambda writes `first` by reference from the other thread, so it may be read only after
  // join.
  std::thread runner([&] { first = std::system(Command("um.txt 1", "um").c_str()); });
  // The second run starts once the first is talking to the authority.
  for (int i = 0; i < 200 && authority_.Records().empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const int second = std::system(Command("dois.txt 1", "dois").c_str());
  runner.join();
  EXPECT_EQ(ExitStatus(first), 0);
  EXPECT_EQ(ExitStatus(second), 0);
  const std::vector<std::string> lines = AnswerLines();
  // The eight lines belong to notes 562 and 563: the second run's answer replaced that of 561 as a
  // whole, with nothing mixed in.
  ASSERT_EQ(lines.size(), 8u) << AnswerText();
  EXPECT_EQ(lines[0].substr(25, 9), "000000562");
  EXPECT_EQ(lines[4].substr(25, 9), "000000563");
  const std::string status = std::string("100 - ") + kAuthorised;
  // The journal is appended to, so both runs appear. Two complete blocks in a row show that the
  // second waited for the first to finish.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Transmissão Iniciada...", status, "Transmissão Finalizada",
                                                 "Transmissão Iniciada...", status, "Transmissão Finalizada"}));
}

// A dated copy of the note in the XML folder gives the protocol reported.
TEST_F(SendNoNoteLostTest, TheDatedCopysProtocolIsReported) {
  // The key is put together by hand to know the file name before sending: state, year, month,
  // CNPJ, then model 55, series 001, number 000000581 and nine more digits. That makes 43, and the
  // check digit is the 44th.
  const std::string today = test::BrasiliaToday();
  const std::string key = test::WithCheckDigit("35" + today.substr(8, 2) + today.substr(3, 2) + test::TestPki().cnpj +
                                               "55001000000581150607080");
  const fs::path dated = work_ / "xml" / (today.substr(6, 4) + today.substr(3, 2)) / "NFe" / (key + "-nfe.xml");
  fs::create_directories(dated.parent_path());
  // The copy holds little more than a protocol number that no real answer here would give, so
  // finding that number in the return file shows where it was taken from.
  WriteBytes(dated, "<nfeProc><NFe/><protNFe><infProt><nProt>135999999999999</nProt></infProt></protNFe></nfeProc>");
  const RunResult r = Send({Note(581)});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = AnswerLines();
  ASSERT_EQ(lines.size(), 4u) << AnswerText();
  EXPECT_EQ(lines[0], key);
  EXPECT_EQ(lines[2], "135999999999999");
  EXPECT_TRUE(fs::exists(Filed(key)));
}

TEST_F(SendNoNoteLostTest, ADeniedNoteQueriedIsFiledUnderDen) {
  authority_.Control("deny 301");
  // A denial is a definite result, so the run ends with status 0 and the note gets the four-line
  // form with 301 in place of 100.
  ASSERT_EQ(Send({Note(571)}).status, 0);
  const std::vector<std::string> sent = AnswerLines();
  ASSERT_EQ(sent.size(), 4u) << AnswerText();
  ASSERT_EQ(sent[1], "301");
  const std::string key = sent[0];

  WriteBytes(work_ / "consulta.txt", test::FixedWidthLine("13").At(3, key).At(47, "SP").At(49, test::TestPki().cnpj)
                                             .At(63, "1").At(64, "N").Bytes() + "\r\n");
  const RunResult r = RunVelnor("consulta.txt 2");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(AnswerText(), key + "\r\n301\r\n" + sent[2] + "\r\nUso Denegado: Irregularidade fiscal do emitente\r\n");
  // The whole list is compared, so the note must not also be filed under "NFe".
  EXPECT_EQ(Archived(), std::vector<std::string>{"20" + key.substr(2, 4) + "/Den/" + key + "-ProcDen.xml"});
}

TEST_F(SendNoNoteLostTest, ADeniedNoteChangedAfterSigningIsNotFiledUnderDen) {
  authority_.Control("deny 301");
  ASSERT_EQ(Send({Note(572)}).status, 0);
  const std::vector<std::string> sent = AnswerLines();
  ASSERT_EQ(sent.size(), 4u) << AnswerText();
  const std::string key = sent[0];
  const fs::path working = work_ / "xml" / (key + "-nfe.xml");
  std::string copy = ReadBytes(working);
  // The search starts at <dest> because the issuer's name uses the same tag earlier in the
  // document. The 7 added below is the length of "<xNome>", so the text goes inside the
  // recipient's name and changes signed content.
  const std::size_t name = copy.find("<xNome>", copy.find("<dest>"));
  ASSERT_NE(name, std::string::npos);
  copy.insert(name + 7, "OUTRO ");
  WriteBytes(working, copy);

  WriteBytes(work_ / "consulta.txt", test::FixedWidthLine("13").At(3, key).At(47, "SP").At(49, test::TestPki().cnpj)
                                             .At(63, "1").At(64, "N").Bytes() + "\r\n");
  const RunResult r = RunVelnor("consulta.txt 2");
  EXPECT_EQ(r.status, 1) << r.err;
  // The denial is still reported in full; the altered copy affects only the filing, the exit
  // status and the message on stderr.
  EXPECT_EQ(AnswerText(), key + "\r\n301\r\n" + sent[2] + "\r\nUso Denegado: Irregularidade fiscal do emitente\r\n");
  EXPECT_NE(r.err.find("Nota " + key + " denegada, mas não arquivada"), std::string::npos) << r.err;
  // An empty archive also shows that sending the denied note had filed nothing there by itself.
  EXPECT_EQ(Archived(), std::vector<std::string>{});
}

}  // namespace
}  // namespace velnor
