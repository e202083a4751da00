// A file of two notes selling the same product as item 1: each note takes only
// its own rows of every detail table.

#include <string>

#include "tests/operations/assembly_fixture.h"

namespace velnor {
namespace {

// Assembles two notes from one staged file and checks that no row of one note ends up in the
// other. SetUp stages the file, gives each note its own row in every detail table, marked with the
// note's number, and assembles both. The results are read by index, so note 1 is Note(0). The
// second test removes a row and assembles again, and so has to clear the first results.
class TwoNotes : public test::AssemblyTest {
 protected:
  void SetUp() override {
    // The first note keeps the default number of NoteLine, read back as 45; only the second sets
    // its own, 46.
    Stage({test::IssuerLine(), test::NoteLine(), test::ProductLine("P1"),
           test::FixedWidthLine("33").At(3, "55666777000181"), test::IssuerLine(),
           test::NoteLine().At(3, "000000046"), test::ProductLine("P1"), "99"});
    ASSERT_EQ(form_.TbNotas.RecordCount(), 2);
    for (int note = 1; note <= 2; ++note) {
      const std::string n = std::to_string(note);
      AddRow(form_.TbPagamentos, note, {{"CodFormaPg", note == 1 ? "01" : "04"}, {"ValorPg", n}});
      // Thirty-four fixed digits and ten times the note's digit make the 44 digits of an access
      // key, so its last digit tells whose it is.
      AddRow(form_.TbDocReferenciado, note,
             {{"NFref_refNFe", "3524031122233300018155001000000100" + std::string(9, n[0]) + n}});
      AddRow(form_.TbInfAdicObsCont, note, {{"xCampo", "Nota"}, {"xTexto", n}});
      AddRow(form_.TbParcelas, note,
             {{"NumeroNota", note == 1 ? "45" : "46"},
              {"Parc1Numero", "P" + n},
              {"Parc1Data", "10/04/2024"},
              {"Parc1Valor", n}});
      // Item number and product code are the same in both notes; only the note a row belongs to
      // can tell the two apart.
      AddRow(form_.TbRastro, note, {{"nLote", "L" + n}, {"qLote", n}, {"NumItem", "1"}});
      AddRow(form_.TbDetVeiculos, note,
             {{"CodItem", "P1"},
              {"NumChassi", "CHASSI" + n},
              {"AnoModFab", "2024"},
              {"AnoFab", "2024"},
              {"TpVeiculo", "6"},
              {"EspVeiculo", "1"},
              {"CapLotacao", "5"},
              {"Restricao", "0"}});
      AddRow(form_.tbDetComb, note,
             {{"CodItem", "P1"}, {"CodProdANP", "21020300" + n}, {"QtdComb", "1"}});
      AddRow(form_.tbDetImportacao, note,
             {{"CodItem", "P1"},
              {"NumItem", "1"},
              {"NumDocImp", "DI" + n},
              {"DataRegDI", "01/03/2024"},
              {"DataDesemb", "01/03/2024"},
              {"tpViaTransp", "1"},
              {"tpIntermedio", "1"}});
      AddRow(form_.tbDetDIImportacao, note,
             {{"CodItem", "P1"},
              {"NumItem", "1"},
              {"NumAdi", n},
              {"NumSeqItDI", n},
              {"VlDescIt", "0"}});
    }
    // Each note's own choices come back before it is assembled.
    form_.TbNotas.First();
    // This goes to the first note alone: it must come out as teOffLine, and the second must return
    // to teNormal instead of inheriting it.
    SetNote({{"_mTpEmiss", "9"}});
    AssembleAll();
  }
};

TEST_F(TwoNotes, EachNoteTakesOnlyItsOwnRows) {
  ASSERT_EQ(NoteCount(), 2);
  for (int note = 1; note <= 2; ++note) {
    SCOPED_TRACE(note);
    const std::string n = std::to_string(note);
    const TNFe& nfe = Note(note - 1);
    EXPECT_EQ(nfe.Ide.nNF, note == 1 ? 45 : 46);
    ASSERT_EQ(nfe.Det.Count(), 1);
    const TProd& prod = nfe.Det.GetItem(0)->Prod;

    ASSERT_EQ(nfe.pag.Count(), 1);
    EXPECT_EQ(nfe.pag.GetItem(0)->tPag, note == 1 ? fpDinheiro : fpCartaoDebito);
    ASSERT_EQ(nfe.Ide.NFref.Count(), 1);
    EXPECT_EQ(nfe.Ide.NFref.GetItem(0)->refNFe.back(), n[0]);
    ASSERT_EQ(nfe.InfAdic.obsCont.Count(), 1);
    EXPECT_EQ(nfe.InfAdic.obsCont.GetItem(0)->xTexto, n);
    ASSERT_EQ(nfe.Cobr.Dup.Count(), 1);
    EXPECT_EQ(nfe.Cobr.Dup.GetItem(0)->nDup, "P" + n);
    ASSERT_EQ(prod.rastro.Count(), 1);
    EXPECT_EQ(prod.rastro.GetItem(0)->nLote, "L" + n);
    EXPECT_EQ(prod.veicProd.chassi, "CHASSI" + n);
    // The code is staged as text, "21020300" followed by the note's digit, and compared as a
    // number: 210203001 for note 1.
    EXPECT_EQ(prod.comb.cProdANP, 210203000 + note);
    ASSERT_EQ(prod.DI.Count(), 1);
    EXPECT_EQ(prod.DI.GetItem(0)->nDi, "DI" + n);
    ASSERT_EQ(prod.DI.GetItem(0)->adi.Count(), 1);
    EXPECT_EQ(prod.DI.GetItem(0)->adi.GetItem(0)->nAdicao, note);
  }
  EXPECT_EQ(Note(0).Ide.tpEmis, teOffLine);
  EXPECT_EQ(Note(1).Ide.tpEmis, teNormal);
}

TEST_F(TwoNotes, AnotherNotesInstallmentRowGivesNoBilling) {
  // Only note 1 keeps an installment row: note 2 gets neither invoice nor
  // installments.
  MemTable& parcelas = form_.TbParcelas;
  // Without an index the rows stand in the order they were added, so the second row is the one of
  // note 2.
  parcelas.SetIndexFieldNames("");
  parcelas.First();
  parcelas.Next();
  parcelas.Delete();
  // Both notes name an invoice, so its absence from note 2 can only come from the missing
  // installment row.
  SetNote({{"nFat_fat", "F1"}});
  Set(form_.TbNotas, 1, {{"nFat_fat", "F2"}});
  ClearNotes();
  AssembleAll();
  EXPECT_EQ(Note(0).Cobr.Fat.nFat, "F1");
  EXPECT_EQ(Note(1).Cobr.Fat.nFat, "");
  EXPECT_EQ(Note(1).Cobr.Dup.Count(), 0);
}

}  // namespace
}  // namespace velnor
