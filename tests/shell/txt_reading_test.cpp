// The reading driver of the send input, with readers that record what they get.

#include <gtest/gtest.h>

#include "platform/base/errors.h"
#include "platform/base/format_settings.h"
#include "shell/frm_principal.h"
#include "shell/txt/record_readers.h"
#include "tests/shell/staging_test_helpers.h"
#include "tests/support/temp_dir.h"

namespace velnor {
namespace {

// Readers that note "<record> <line>" (with the item number and count where they
// get them) for every line they are given.
class RecordingReaders {
 public:
  // Fills the reader slots with recorders labelled by record code, so that a test can compare the
  // order of calls with the lines it staged. The driver thus runs on its own, without the parsing
  // done by the real readers.
  RecordingReaders() {
    TxtRecordReaders& r = readers;
    r.issuer = Line("01");
    // A "02" line goes to two readers, emission first and header second; the suffixes "e" and "h"
    // tell them apart in the calls.
    r.noteEmission = Line("02e");
    r.noteHeader = Line("02h");
    r.referencedCoupon = Line("22");
    r.referencedKeys = Line("23");
    r.producerNote = Line("26");
    r.paperNote = Line("30");
    r.recipient = Line("03");
    r.delivery = Line("25");
    r.payment = Line("31");
    r.totals = Line("08");
    r.carrier = Line("09");
    r.freightRetention = Line("18");
    r.transportVehicle = Line("19");
    r.volumes = Line("20");
    r.installment = Numbered("17");
    r.additionalInfo = Line("10");
    r.taxpayerObservation = Line("10CONT10");
    r.exportBoarding = Line("24");
    r.technician = Line("33");
    r.product = Numbered("04");
    r.importDeclaration = Numbered("27");
    // "28" and "05" may repeat within an item, and their readers also get a running count. "32"
    // may repeat too, but its reader gets the item number alone.
    r.importAddition = Counted("28");
    r.vehicle = Numbered("21");
    r.fuel = Numbered("29");
    r.medicine = Counted("05");
    r.batch = Numbered("32");
    r.totalTax = Numbered("TRIB");
    // ICMS readers are looked up by the sub-code after "06". A code outside this list, such as
    // "080", cuts the note with a fault.
    for (const char* code : {"000", "010", "020", "030", "040", "041", "050", "051", "060", "061",
                             "070", "090", "CSOSN101", "CSOSN102", "CSOSN103", "CSOSN201",
                             "CSOSN202", "CSOSN203", "CSOSN300", "CSOSN400", "CSOSN500",
                             "CSOSN900", "ISS"})
      r.icms.push_back({code, Numbered(std::string("ICMS") + code)});
    r.ipiNotTaxed = Numbered("IPINT");
    r.ipi = Numbered("IPI");
    r.importTax = Numbered("II");
    r.icmsUfDest = Numbered("UFDEST");
    r.pis = Numbered("PIS");
    r.cofins = Numbered("COFINS");
    r.productText = Numbered("07");
  }

  // Public so that a test can replace single slots; the form was given a pointer to this object,
  // so a slot changed before staging takes effect.
  TxtRecordReaders readers;
  // Grows across stagings: a test that stages twice and compares has to clear it in between.
  std::vector<std::string> calls;

 private:
  TxtRecordReaders::LineReader Line(std::string name) {
    // The recorder keeps a pointer to this object, so the object must stay where it was built: a
    // copy's readers would still write to the calls of the first one. The line is copied into a
    // string because the view does not own its text.
    return [this, name](TxtReader&, std::string_view line) {
      calls.push_back(name + " " + std::string(line));
    };
  }
  TxtRecordReaders::NumberedReader Numbered(std::string name) {
    return [this, name](TxtReader&, int number, std::string_view line) {
      calls.push_back(name + "#" + std::to_string(number) + " " + std::string(line));
    };
  }
  TxtRecordReaders::CountedReader Counted(std::string name) {
    return [this, name](TxtReader&, int item, int count, std::string_view line) {
      // Gives "28#1.2 28b" for the second "28" line of item 1.
      calls.push_back(name + "#" + std::to_string(item) + "." + std::to_string(count) + " " +
                      std::string(line));
    };
  }
};

class TxtReadingTest : public ::testing::Test {
 protected:
  // Only the address is handed over, so recording_ must outlive the form's use of it.
  TxtReadingTest() { form_.Txt.SetTxtRecordReaders(&recording_.readers); }

  // Stages the lines (joined with `end`) as the send does.
  void Stage(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
    test::StageLines(form_, dir_, lines, end);
  }

  // The fault of every note, in file order ("" for a note read whole).
  std::vector<std::string> Faults() { return Column(form_.TbNotas, kNoteFaultField); }

  // `field` of every row of `table`, in the order of addition.
  static std::vector<std::string> Column(MemTable& table, std::string_view field) {
    return test::TableColumn(table, field);
  }

  test::TempDir dir_;
  RecordingReaders recording_;
  // Declared last and therefore destroyed first, while the readers it points to still exist.
  TFrmPrincipal form_{{"envio.txt", "1"}};
};

using Strings = std::vector<std::string>;

TEST_F(TxtReadingTest, EveryRecordOfANoteReachesItsReaderInOrder) {
  // The suffix letters make repeated lines distinguishable in the calls. The last line, after
  // "99", must reach no reader.
  Stage({"01", "02", "22a", "22b", "23", "26", "30", "03", "25",
         // item 1
         "04a", "27", "28a", "28b", "21", "29", "05a", "05b", "32a", "32b", "06TRIB", "06000",
         "06IPI", "06II", "06ICMSUFDEST", "1101", "1105", "1249", "1202", "07",
         // item 2
         "04b", "06CSOSN102", "06IPINT", "11  ",
         // note level
         "31a", "31b", "08", "09", "18", "19", "20a", "20b", "17a", "17b", "10a", "10CONT10x",
         "10b", "24", "33", "99", "01 after the end"});
  // The number after "#" is the item's for product records but the installment's own for "17",
  // hence 17#1 and 17#2 after item 2. "10CONT10x" goes to its own reader although it also starts
  // with "10", and "11  " is read as PIS although its CST is blank.
  EXPECT_EQ(recording_.calls,
            (Strings{"01 01", "02e 02", "02h 02", "22 22a", "22 22b", "23 23", "26 26", "30 30",
                     "03 03", "25 25", "04#1 04a", "27#1 27", "28#1.1 28a", "28#1.2 28b",
                     "21#1 21", "29#1 29", "05#1.1 05a", "05#1.2 05b", "32#1 32a", "32#1 32b",
                     "TRIB#1 06TRIB", "ICMS000#1 06000", "IPI#1 06IPI", "II#1 06II",
                     "UFDEST#1 06ICMSUFDEST", "PIS#1 1101", "PIS#1 1105",
                     "COFINS#1 1249", "07#1 07", "04#2 04b", "ICMSCSOSN102#2 06CSOSN102",
                     "IPINT#2 06IPINT", "PIS#2 11  ", "31 31a", "31 31b", "08 08", "09 09",
                     "18 18", "19 19", "20 20a", "20 20b", "17#1 17a", "17#2 17b", "10 10a",
                     "10CONT10 10CONT10x", "10 10b", "24 24", "33 33"}));
  EXPECT_EQ(Faults(), Strings{""});
  EXPECT_EQ(form_.mNumProdutos, 2);
  // The "99" line gets no reader but is still recorded as the last record code.
  EXPECT_EQ(form_.mRegistro, "99");
  EXPECT_EQ(Column(form_.TbItensNota, "NumItem"), (Strings{"1", "2"}));
}

TEST_F(TxtReadingTest, ASecondContributionLineIsReadOnlyWithCst05) {
  // "1102" is consumed without being read; "1205" replaces the first line's values.
  Stage({"01", "02", "04", "1101", "1102", "1201", "1205", "08"});
  EXPECT_EQ(recording_.calls, (Strings{"01 01", "02e 02", "02h 02", "04#1 04", "PIS#1 1101",
                                       "COFINS#1 1201", "COFINS#1 1205", "08 08"}));
  EXPECT_EQ(Faults(), Strings{""});
}

TEST_F(TxtReadingTest, WhereTheInputAndEachNoteEnd) {
  // One staged file with the fault expected for each note row it produces. The number of faults
  // therefore also checks how many notes were recognised.
  struct Case {
    const char* name;
    Strings lines;
    Strings faults;  // one per staged note
    int blankLine = 0;  // the empty line before records left unread
  };
  // Shared ending of the faults that drop the rest of a note; a "01" or "02" without its partner
  // is reported without it.
  const std::string cut = "; o restante da nota foi ignorado";
  const std::vector<Case> cases = {
      {"ends with its totals", {"01", "02", "04", "06000", "08", "99"}, {""}},
      {"two notes, the first ending with 10 lines",
       {"01", "02", "04", "10", "10", "01", "02", "99"}, {"", ""}},
      {"24 then 33 close a note", {"01", "02", "24", "33", "01", "02"}, {"", ""}},
      {"a blank line ends the input", {"01", "02", "", "01", "02", "99"}, {""}, 3},
      {"a blank line ends a note too", {"01", "02", "04", "", "08", "99"}, {""}, 4},
      {"a blank line before 99 loses nothing", {"01", "02", "", " ", "", "99", "01", "02"}, {""}},
      {"blank lines and an end-of-file mark at the end", {"01", "02", "", "\t ", "\x1a"}, {""}},
      {"no 99: the end of the file", {"01", "02", "04", "01", "02", "04"}, {"", ""}},
      {"unknown lines between notes are skipped",
       {"XX", "01", "02", "98", "13", "01", "02", "7"}, {"", ""}},
      {"a record twice ends the note",
       {"01", "02", "03", "03", "08", "01", "02"},
       {"Registro \"03\" fora de ordem na linha 4" + cut, ""}},
      {"an unknown line inside a note cuts it",
       {"01", "02", "04", "XX", "08"}, {"Registro \"08\" fora de ordem na linha 5" + cut}},
      {"an unknown ICMS sub-code",
       {"01", "02", "04", "06080", "1101", "08", "01", "02", "04", "06CSOSN999"},
       {"Código de ICMS \"080\" não reconhecido na linha 4" + cut,
        "Código de ICMS \"CSOSN999\" não reconhecido na linha 10" + cut}},
      {"IPI without ICMS after the tax total",
       {"01", "02", "04", "06TRIB", "06IPI", "08"},
       {"Código de ICMS \"IPI\" não reconhecido na linha 5" + cut}},
      {"a short 06 line", {"01", "02", "04", "0610"},
       {"Código de ICMS \"10\" não reconhecido na linha 4" + cut}},
      {"a 21st installment", [] {
         Strings lines{"01", "02"};
         for (int i = 0; i < 21; ++i) lines.push_back("17");
         return lines;
       }(),
       {"Registro \"17\" fora de ordem na linha 23" + cut}},
      {"02 without its own 01 does not touch the note before",
       {"01", "02", "04", "02", "04", "99"},
       {"", "Registro \"02\" da linha 4 sem o registro \"01\" do emitente"}},
      {"02 as the first line", {"02", "04", "99"},
       {"Registro \"02\" da linha 1 sem o registro \"01\" do emitente"}},
      {"01 without its 02", {"01", "01", "02", "99"},
       {"Registro \"01\" da linha 1 sem o registro \"02\" da nota", ""}},
      {"01 without its 02 at the end", {"01", "02", "01", "99"},
       {"", "Registro \"01\" da linha 3 sem o registro \"02\" da nota"}},
      {"a record between 01 and 02 is lost", {"01", "03", "02"},
       {"Registro \"03\" fora de ordem na linha 2" + cut}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stage(c.lines);
    EXPECT_EQ(Faults(), c.faults);
    // Expected as 0 again after the cases that give 3 and 4, so a staging must not keep the number
    // of the one before.
    EXPECT_EQ(form_.Txt.BlankLineBeforeUnreadRecords(), c.blankLine);
  }
}

TEST_F(TxtReadingTest, RowsOfEachNoteCarryItsSequence) {
  // This reader sets only the payment code. The sequence found in its rows below is therefore
  // filled in without the reader's help.
  recording_.readers.payment = [](TxtReader& form, std::string_view line) {
    form.Tables.TbPagamentos.Append();
    form.Tables.TbPagamentos.FieldByName("CodFormaPg").SetAsString(line.substr(2, 2));
    form.Tables.TbPagamentos.Post();
  };
  recording_.readers.noteHeader = [](TxtReader& form, std::string_view line) {
    // The number set here reaches the "Nota" column of the items, which works because "02" is read
    // before the "04" lines.
    form.mNumeroNota = std::string(line.substr(2));
  };
  // The sequence follows the order in the file, not the note number: note 10 gets 1 and note 9
  // gets 2. Item numbers restart at 1 with the second note.
  Stage({"01", "0210", "04", "04", "3101", "3103", "01", "029", "04", "3199", "99"});
  EXPECT_EQ(Column(form_.TbPagamentos, "CodFormaPg"), (Strings{"01", "03", "99"}));
  EXPECT_EQ(Column(form_.TbPagamentos, kNoteSequenceField), (Strings{"1", "1", "2"}));
  EXPECT_EQ(Column(form_.TbItensNota, "Nota"), (Strings{"10", "10", "9"}));
  EXPECT_EQ(Column(form_.TbItensNota, "NumItem"), (Strings{"1", "2", "1"}));
  EXPECT_EQ(Column(form_.TbItensNota, kNoteSequenceField), (Strings{"1", "1", "2"}));
  EXPECT_EQ(Column(form_.TbNotas, kNoteSequenceField), (Strings{"1", "2"}));
}

TEST_F(TxtReadingTest, EachNoteKeepsItsOwnChoices) {
  // Position 3 sets the emission form, 4 the e-mail switch; the issuer sets the CSC.
  recording_.readers.noteHeader = [](TxtReader& form, std::string_view line) {
    // In "021S" the character at index 2 is the "1" and the one at index 3 the "S".
    form.Choices.mFormaEmissao = std::string(line.substr(2, 1));
    form.Choices.mEnviaEmail = line.substr(3, 1) == "S";
  };
  recording_.readers.issuer = [](TxtReader& form, std::string_view line) {
    form.Choices.mCSC = std::string(line.substr(2));
  };
  recording_.readers.recipient = [](TxtReader& form, std::string_view) {
    // The recipient is read after the header, yet its choice must be on the note's row, so the
    // choices cannot be settled once and for all at the "02" line.
    form.Choices.mTipoOperacao = "EX";
  };
  Stage({"01CSC-A", "021S", "03", "01CSC-B", "022N", "99"});
  EXPECT_EQ(form_.Txt.Choices.mFormaEmissao, "2");  // the form's fields hold the last note's
  MemTable& notas = form_.TbNotas;
  // OfNote reads the row the table stands on, so the cursor has to be moved before each call.
  notas.First();
  const NoteChoices first = NoteChoices::OfNote(notas);
  EXPECT_EQ(first.mFormaEmissao, "1");
  EXPECT_TRUE(first.mEnviaEmail);
  EXPECT_EQ(first.mCSC, "CSC-A");
  EXPECT_EQ(first.mTipoOperacao, "EX");
  notas.Next();
  const NoteChoices second = NoteChoices::OfNote(notas);
  EXPECT_EQ(second.mFormaEmissao, "2");
  EXPECT_FALSE(second.mEnviaEmail);
  EXPECT_EQ(second.mCSC, "CSC-B");
  // The second note has no "03" line, so nothing sets this again and the value of the first note
  // carries over.
  EXPECT_EQ(second.mTipoOperacao, "EX");  // not cleared between notes
}

TEST_F(TxtReadingTest, AValueThatDoesNotFitEndsTheReadingWithTheRowUnposted) {
  // Stands in for a totals reader that fails halfway: the first assignment succeeds, the blank
  // amount raises, and Post is not reached.
  recording_.readers.totals = [](TxtReader& form, std::string_view) {
    form.Tables.TbNotas.Edit();
    form.Tables.TbNotas.FieldByName("NaturezaOperacao").SetAsString("Venda");
    form.Tables.TbNotas.FieldByName("TotValNota").SetAsString("   ");
    form.Tables.TbNotas.Post();
  };
  try {
    Stage({"01", "02", "08", "01", "02"});
    // Reached only if staging returns normally; without it, an error that was not raised would go
    // unnoticed.
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "'   ' não é um valor numérico válido para o campo 'TotValNota'");
  }
  // The exception leaves the whole reading, not just the note: the second "01" and "02" are not
  // staged.
  EXPECT_EQ(form_.TbNotas.RecordCount(), 1);
  // Index 0 is the variant's first alternative, which stands for null. The test looks at the
  // stored row by column number, so moving that column in the table breaks it.
  EXPECT_TRUE(form_.TbNotas.RowAt(0)[1].index() == 0);  // NaturezaOperacao not posted
  EXPECT_EQ(form_.TbNotas.GetState(), MemTable::State::Edit);
}

TEST_F(TxtReadingTest, CrLfAndLfFilesStageAlike) {
  const Strings lines{"01", "02", "04", "06000", "1101", "1201", "31", "08", "10", "99"};
  Stage(lines, "\r\n");
  const Strings crlf = recording_.calls;
  // Without this the second list would hold the calls of both stagings.
  recording_.calls.clear();
  Stage(lines, "\n");
  EXPECT_EQ(recording_.calls, crlf);
  // Keeps two empty lists from passing as equal. Of the ten lines "99" gives no call and "02"
  // gives two, which makes ten again.
  EXPECT_EQ(crlf.size(), 10u);
}

TEST_F(TxtReadingTest, PreparingASendEmptiesTheTablesAndOpensFour) {
  // Puts rows in the tables first, so that the second staging, which has no notes, has something
  // to empty.
  Stage({"01", "02", "04", "99"});
  Stage({"99"});
  for (MemTable* table : form_.AllTables()) EXPECT_EQ(table->RecordCount(), 0) << table->TableName();
  // Both tables received rows in the first staging, so being closed now is the work of the
  // preparation; the four checked below are open although no record asked for them.
  EXPECT_FALSE(form_.TbNotas.Active());
  EXPECT_FALSE(form_.TbItensNota.Active());
  EXPECT_TRUE(form_.TbParcelas.Active());
  EXPECT_TRUE(form_.TbPagamentos.Active());
  EXPECT_TRUE(form_.TbDocReferenciado.Active());
  EXPECT_TRUE(form_.TbInfAdicObsCont.Active());
  EXPECT_FALSE(form_.tbCCe.Exists());
  // The numbering also starts over, so the first note of the next file gets sequence 1.
  EXPECT_EQ(form_.CurrentNoteSequence(), 0);
}

TEST_F(TxtReadingTest, AMissingInputFileRaises) {
  // Sets the path directly instead of using Stage, which would write the file first. An absent
  // input has to raise and not pass for a file without notes.
  form_.Arquivo = (dir_ / "nada.txt").string();
  EXPECT_THROW(form_.StageSendFile(), EFileError);
}

}  // namespace
}  // namespace velnor
