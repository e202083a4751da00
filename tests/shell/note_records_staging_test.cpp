// A send file of two notes read by the program's readers of the recipient,
// reference, transport, totals and text records: each note's rows stay its own.

#include <gtest/gtest.h>

#include "shell/text_routines.h"
#include "shell/txt/record_readers.h"
#include "tests/shell/note_records_fixture.h"
#include "tests/shell/staging_test_helpers.h"

namespace velnor::test {
namespace {

// Runs whole send files through the real driver. The expected columns list just the notes of the
// file, so the "123" row that the base constructor adds must not survive a staging.
class NoteRecordsStagingTest : public NoteRecordsTest {
 protected:
  // The program's reader table is copied and one entry of the copy replaced, so the shared table
  // stays as it is for other tests. The form gets the copy's address, which is why it is a member
  // that outlasts a Stage call.
  NoteRecordsStagingTest() : readers_(ProgramTxtRecordReaders()) {
    // The note's number, as the header record gives it (positions 3-11 here).
    readers_.noteHeader = [](TxtReader& form, std::string_view line) {
      // Offset 2 is position 3, so "0210" gives "10".
      form.mNumeroNota = TrimBlanks(line.substr(2, 9));
      // Edits the current row instead of appending, so the note's row must already exist when
      // record 02 arrives.
      form.Tables.TbNotas.Edit();
      form.Tables.TbNotas.FieldByName("NumeroNota").SetAsString(form.mNumeroNota);
      form.Tables.TbNotas.Post();
    };
    form_.Txt.SetTxtRecordReaders(&readers_);
  }

  void Stage(const std::vector<std::string>& lines) { StageLines(form_, dir_, lines); }

  TxtRecordReaders readers_;
  TempDir dir_;
};

// The second note leaves out records 22, 25, 09, 19, 20, 24 and 33, which the first one has. A
// value carried over from note 10 would therefore show up where "null" is expected for note 11.
TEST_F(NoteRecordsStagingTest, EachNoteKeepsItsOwnRows) {
  const std::string keyA(44, 'A'), keyB(44, 'B'), keyC(44, 'C');
  Stage({
      "01",
      "0210",
      FixedWidthLine("22").At(3, "2D").At(5, "001").At(8, "000123").Bytes(),
      FixedWidthLine("23").At(3, keyA).Bytes(),
      FixedWidthLine("03").At(3, "11222333000181").At(17, "SP").Bytes(),
      FixedWidthLine("25").At(3, "11222333000181").At(264, "sp").Bytes(),
      FixedWidthLine("31").At(3, "01").At(5, "60").Bytes(),
      FixedWidthLine("31").At(3, "03").At(5, "40").Bytes(),
      FixedWidthLine("08").At(198, "100").Bytes(),
      FixedWidthLine("09").At(3, "0").Bytes(),
      FixedWidthLine("19").At(3, "ABC-1234").Bytes(),
      FixedWidthLine("20").At(3, "2").Bytes(),
      FixedWidthLine("17").At(73, "50").Bytes(),
      FixedWidthLine("17").At(73, "50").Bytes(),
      FixedWidthLine("10").At(3, "Nota dez").Bytes(),
      FixedWidthLine("10CONT10").At(9, "Pedido").At(29, "10").Bytes(),
      FixedWidthLine("24").At(3, "SP").At(5, "Santos").Bytes(),
      FixedWidthLine("33").At(3, "99888777000100").Bytes(),
      "01",
      "0211",
      FixedWidthLine("23").At(3, keyB).At(47, keyC).Bytes(),
      FixedWidthLine("03").At(3, "11222333000181").At(17, "EX").Bytes(),
      FixedWidthLine("31").At(3, "15").At(5, "80").Bytes(),
      FixedWidthLine("08").At(198, "80").Bytes(),
      FixedWidthLine("17").At(73, "80").Bytes(),
      FixedWidthLine("10CONT10").At(9, "Pedido").At(29, "11").Bytes(),
      FixedWidthLine("10").At(3, "Nota onze").Bytes(),
      "99",
  });

  // The fault column comes first because a faulted note loses its later lines, which would explain
  // every mismatch below.
  MemTable& notas = form_.TbNotas;
  EXPECT_EQ(Column(notas, kNoteFaultField), (Strings{"null", "null"}));
  EXPECT_EQ(Column(notas, "NumeroNota"), (Strings{"10", "11"}));
  EXPECT_EQ(Column(notas, "DestUF"), (Strings{"SP", "EX"}));
  EXPECT_EQ(Column(notas, "CupomCOO"), (Strings{"000123", "null"}));
  EXPECT_EQ(Column(notas, "EntregaUF"), (Strings{"SP", "null"}));
  EXPECT_EQ(Column(notas, "nFat_fat"), (Strings{"10", "11"}));
  EXPECT_EQ(Column(notas, "vLiq_fat"), (Strings{"100", "80"}));
  EXPECT_EQ(Column(notas, "TransFrete"), (Strings{"0", "null"}));
  EXPECT_EQ(Column(notas, "TranspPlaca"), (Strings{"ABC1234", "null"}));
  EXPECT_EQ(Column(notas, "TranspVolumes"), (Strings{"2", "null"}));
  // The 10CONT10 line also begins with "10" but must not add to this text, whether it comes after
  // the plain record 10 (first note) or before it (second note).
  EXPECT_EQ(Column(notas, "InfAdic"), (Strings{"Nota dez\r\n", "Nota onze\r\n"}));
  EXPECT_EQ(Column(notas, "EmbarqLocal"), (Strings{"Santos", "null"}));
  EXPECT_EQ(Column(notas, "infRespTec_CNPJ"), (Strings{"99888777000100", "null"}));
  // Only the second note's recipient is abroad.
  EXPECT_EQ(Column(notas, "_mTipoOperacao"), (Strings{"", "EX"}));

  EXPECT_EQ(Column(form_.TbPagamentos, "DescFormaPg"),
            (Strings{"Dinheiro", "Cartão de Crédito", "Boleto Bancário"}));
  // Child rows are tied to their note by its place in the file, 1 or 2, and not by its number, 10
  // or 11.
  EXPECT_EQ(Column(form_.TbPagamentos, kNoteSequenceField), (Strings{"1", "1", "2"}));
  // The second note's single record 23 carries two keys and so makes two rows.
  EXPECT_EQ(Column(form_.TbDocReferenciado, "NFref_refNFe"), (Strings{keyA, keyB, keyC}));
  EXPECT_EQ(Column(form_.TbDocReferenciado, kNoteSequenceField), (Strings{"1", "2", "2"}));
  EXPECT_EQ(Column(form_.TbInfAdicObsCont, "xTexto"), (Strings{"10", "11"}));
  EXPECT_EQ(Column(form_.TbInfAdicObsCont, kNoteSequenceField), (Strings{"1", "2"}));
  EXPECT_EQ(Column(form_.TbParcelas, "NumeroNota"), (Strings{"10", "11"}));
  // The record 17 lines of a note share one row: the first note's second line fills Parc2Valor,
  // and the second note has no such line.
  EXPECT_EQ(Column(form_.TbParcelas, "Parc2Valor"), (Strings{"50", "null"}));
  EXPECT_EQ(Column(form_.TbParcelas, kNoteSequenceField), (Strings{"1", "2"}));
}

// A twenty-first installment ends the note: it and the lines after it are lost,
// and the note is not sent.
TEST_F(NoteRecordsStagingTest, TwentyInstallmentsAtMost) {
  std::vector<std::string> lines{"01", "0210"};
  // Numbers the installments 1 to 21, so Parc20Numero shows that the twentieth was still stored.
  for (int n = 1; n <= 21; ++n) lines.push_back(FixedWidthLine("17").At(3, std::to_string(n)).Bytes());
  lines.push_back(FixedWidthLine("10").At(3, "depois").Bytes());
  lines.push_back("99");
  Stage(lines);
  EXPECT_EQ(Column(form_.TbParcelas, "Parc20Numero"), Strings{"20"});
  EXPECT_EQ(Column(form_.TbNotas, "InfAdic"), Strings{"null"});
  // Checks that a fault is recorded, not how it is worded.
  EXPECT_NE(Column(form_.TbNotas, kNoteFaultField), Strings{"null"});
}

}  // namespace
}  // namespace velnor::test
