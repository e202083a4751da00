// A note sent again is judged by what its input says: the same input, sent
// again after its answer was lost, in another time zone, after midnight, by
// another version of the program, is the note the authority holds (exit 0, no
// warning, filed once); an offline NFC-e keeps the copy signed first; an input
// that changes the note is warned.

#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/proxied_authority_fixture.h"
#include "tests/support/send_line_records.h"

namespace velnor {
namespace {

using test::AnswerFault;
using test::BrasiliaDay;
using test::PutField;
using test::ReadBytes;
using test::SendLines;

constexpr const char* kAuthorised = "Autorizado o uso da NF-e";
constexpr const char* kDiffers = "difere da";
constexpr int kTimeOut = 2000;

// "yyyy-mm-dd" of "dd/mm/yyyy".
std::string IsoDate(const std::string& day) { return day.substr(6, 4) + "-" + day.substr(3, 2) + "-" + day.substr(0, 2); }

// Blanks every field of the line that its layout row says becomes the run's
// moment when blank (FieldLayout::whenBlank); the count blanked.
int BlankMoments(std::string& line) {
  int blanked = 0;
  for (const InputRecord& record : test::SendRecordsOf(line))
    for (const FieldLayout& field : record.fields)
      if (field.whenBlank == WhenBlank::Moment) {
        PutField(line, field.position, std::string(field.length, ' '));
        ++blanked;
      }
  return blanked;
}

// The note issued, and departing, yesterday: a run of yesterday's evening or
// of the night after is no later than the authority's clock.
void IssuedYesterday(SendLines& note) {
  for (std::string& line : note)
    if (line.starts_with("02")) {
      PutField(line, 26, BrasiliaDay(-1));
      PutField(line, 97, BrasiliaDay(-1));
    }
}

class FilledInFieldsCliTest : public test::ProxiedAuthorityTest {
 protected:
  void SetUp() override { Start(false, kTimeOut, {"Modo Sincrono NF-e=1"}); }

  std::size_t FiledCount() const {
    return std::filesystem::exists(work_ / "notas") ? Archived().size() : 0;
  }

  test::RunResult SendIn(const std::vector<SendLines>& notes, const std::string& environment) {
    test::WriteBytes(work_ / "envio.txt", test::SendFileText(notes));
    return RunVelnor("envio.txt 1", environment);
  }

  // The note sent with its answer and its query lost: the authority holds it,
  // the run cannot tell.
  void SendLosingTheAnswer(const SendLines& note, const std::string& environment) {
    proxy_->Spoil("NFeAutorizacao4", {AnswerFault::kCut});
    proxy_->Spoil("NFeConsultaProtocolo4", {AnswerFault::kCut});
    const std::size_t filed = FiledCount();
    const test::RunResult r = SendIn({note}, environment);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(FiledCount(), filed);
  }

  // The same note sent again: the one the authority holds, filed once, exit 0,
  // no warning; the filed note.
  std::string ExpectTheSameNoteAgain(const SendLines& note, const std::string& environment, std::size_t filed) {
    const test::RunResult r = SendIn({note}, environment);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = AnswerLines();
    if (lines.size() != 4u) {
      ADD_FAILURE() << AnswerText();
      return "";
    }
    EXPECT_EQ(lines[1], "100");
    EXPECT_EQ(lines[3], kAuthorised);
    EXPECT_EQ(r.err.find(kDiffers), std::string::npos) << r.err;
    EXPECT_EQ(Log().find(kDiffers), std::string::npos);
    EXPECT_EQ(FiledCount(), filed);
    return ReadBytes(FiledNote(lines[0]));
  }
};

// The three cases once flagged, and an upgrade between the runs.
TEST_F(FilledInFieldsCliTest, TheSameInputSentAgainInOtherCircumstancesIsTheNoteTheAuthorityHolds) {
  const std::string yesterday = BrasiliaDay(-1), today = BrasiliaDay(0);
  struct Case {
    const char* what;
    int number;
    std::string firstRun, secondRun;
    void (*input)(SendLines&);
    std::string filedHolds;  // what the filed note holds of the first run
  };
  const std::vector<Case> cases{
      // The input gives the departure; only the zone's offset is the run's.
      {"outro fuso horário, com hora de saída", 951, "", "TZ=America/Manaus", [](SendLines&) {}, "10:30:00-03:00</dhSaiEnt>"},
      // Blank contingency and departure times and date mean the run's moment.
      {"contingência sem hora", 952, "VELNOR_TEST_NOW='" + yesterday + " 08:00:00'",
       "VELNOR_TEST_NOW='" + yesterday + " 17:45:30'",
       [](SendLines& note) {
         IssuedYesterday(note);
         for (std::string& line : note)
           if (line.starts_with("02")) {
             PutField(line, 275, "Falha de comunicacao com a SEFAZ");
             EXPECT_EQ(BlankMoments(line), 3);
           }
       },
       "T08:00:"},
      // Blank declaration dates mean the run's day, and the run again is just past midnight.
      {"declaração de importação sem datas, depois da meia-noite", 953,
       "VELNOR_TEST_NOW='" + yesterday + " 23:59:50'", "VELNOR_TEST_NOW='" + today + " 00:00:10'",
       [](SendLines& note) {
         IssuedYesterday(note);
         for (auto line = note.begin(); line != note.end(); ++line)
           if (line->starts_with("04")) {
             // Its dates left blank.
             std::string declaration = "27DI123456";
             PutField(declaration, 25, "Porto de Santos");
             PutField(declaration, 85, "SP");
             PutField(declaration, 97, "EXP01");
             PutField(declaration, 157, "1");
             PutField(declaration, 159, "          10.00");
             PutField(declaration, 174, "1");
             EXPECT_EQ(BlankMoments(declaration), 2);
             line = note.insert(line + 1, declaration);
             note.insert(line + 1, "281  1  FAB01");
             break;
           }
       },
       "<dDI>" + IsoDate(yesterday) + "</dDI>"},
      {"outra versão do programa", 954, "", "VELNOR_TEST_VERSION=9.8.7", [](SendLines&) {}, "<verProc>Velnor "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SendLines note = Note(c.number);
    c.input(note);
    const std::size_t filed = FiledCount();
    SendLosingTheAnswer(note, c.firstRun);
    const std::string filedNote = ExpectTheSameNoteAgain(note, c.secondRun, filed + 1);
    EXPECT_NE(filedNote.find(c.filedHolds), std::string::npos) << filedNote;
    EXPECT_EQ(filedNote.find("9.8.7"), std::string::npos);
    // And once more, the note then filed: the same.
    EXPECT_EQ(ExpectTheSameNoteAgain(note, c.secondRun, filed + 1), filedNote);
  }
}

// What the input gives, changed, is warned as before, whatever else changed.
TEST_F(FilledInFieldsCliTest, AChangeOfWhatTheInputGivesIsWarned) {
  SendLines note = Note(961);
  note.push_back("10Pedido 4521");
  SendLosingTheAnswer(note, "");
  struct Case {
    const char* what;
    std::string field;
    void (*change)(SendLines&);
  };
  std::vector<Case> cases{
      {"dados adicionais", "infAdic/infCpl", [](SendLines& n) { n.back() = "10Pedido 4522"; }},
      {"natureza da operação", "ide/natOp",
       [](SendLines& n) {
         for (std::string& line : n)
           if (line.starts_with("02")) PutField(line, 36, "Remessa para conserto");
       }},
  };
  // The copy signed now is refused for its own fault (703) before the
  // authority finds its key taken: the note it holds still stands. On a
  // month's last day tomorrow's date would make another key.
  if (BrasiliaDay(1).substr(3) == BrasiliaDay(0).substr(3))
    cases.push_back({"emissão amanhã, recusada pela SEFAZ", "ide/dhEmi", [](SendLines& n) {
                       for (std::string& line : n)
                         if (line.starts_with("02")) {
                           PutField(line, 26, BrasiliaDay(1));
                           PutField(line, 97, BrasiliaDay(1));
                         }
                     }});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SendLines changed = note;
    c.change(changed);
    const test::RunResult r = SendIn({changed}, "TZ=America/Manaus VELNOR_TEST_VERSION=9.8.7");
    EXPECT_EQ(r.status, 1) << r.err;
    const std::vector<std::string> lines = AnswerLines();
    ASSERT_EQ(lines.size(), 4u) << AnswerText();
    EXPECT_EQ(lines[1], "100");
    EXPECT_NE(r.err.find("(campo " + c.field + ") e não foi enviada: vale a nota autorizada."), std::string::npos)
        << r.err;
    EXPECT_EQ(FiledCount(), 1u);
  }
}

// An offline NFC-e is printed for the consumer before it is sent: run again,
// it keeps the copy signed first; its input changed, it is warned and the
// first copy stands; sent later, the first copy is the one sent and filed.
TEST_F(FilledInFieldsCliTest, AnOfflineNFCeKeepsTheCopySignedFirst) {
  const auto offline = [](const std::string& form) {
    SendLines note = ExampleBlock(test::ExampleNote{.block = 2, .number = 971, .form = form, .model = "65",
                                                    .idCsc = "000001", .csc = "0123456789ABCDEF0123456789ABCDEF"},
                                  test::TestPki().cnpj);
    for (std::string& line : note)
      if (line.starts_with("02")) {
        PutField(line, 109, "9");
        PutField(line, 531, "N");
      }
    note.push_back("10Pedido 4521");
    return note;
  };
  test::RunResult r = SendIn({offline("2")}, "");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> first = AnswerLines();
  ASSERT_EQ(first.size(), 4u) << AnswerText();
  const std::string printed = ReadBytes(FiledNote(first[0]));
  const auto digest = [](const std::string& note) {
    const std::size_t at = note.find("DigestValue>");
    return at == std::string::npos ? std::string() : note.substr(at, note.find('<', at) - at);
  };
  ASSERT_FALSE(digest(printed).empty());

  r = SendIn({offline("2")}, "TZ=America/Manaus VELNOR_TEST_VERSION=9.8.7");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(AnswerLines(), first);
  EXPECT_EQ(ReadBytes(FiledNote(first[0])), printed);

  SendLines changed = offline("2");
  changed.back() = "10Pedido 4522";
  r = SendIn({changed}, "");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(AnswerLines(), first);
  EXPECT_NE(r.err.find("A nota " + first[0] + " enviada agora difere da emitida em contingência (campo infAdic/infCpl)"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(ReadBytes(FiledNote(first[0])), printed);

  // Sent at last: the copy signed first is the one authorised and filed.
  r = SendIn({offline("1")}, "VELNOR_TEST_VERSION=9.8.7");
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> sent = AnswerLines();
  ASSERT_EQ(sent.size(), 4u) << AnswerText();
  EXPECT_EQ(sent[1], "100");
  const std::string filed = ReadBytes(FiledNote(first[0]));
  EXPECT_NE(filed.find("<nProt>" + sent[2] + "</nProt>"), std::string::npos);
  EXPECT_EQ(digest(filed), digest(printed));
}

}  // namespace
}  // namespace velnor
