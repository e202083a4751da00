// Items, product details and the errors of always-converted columns.

#include <string>

#include "platform/base/errors.h"
#include "tests/operations/assembly_fixture.h"
#include "tests/support/exception_message.h"

namespace velnor {
namespace {

using ItemAssembly = test::AssemblyTest;

// Columns go in as text and are checked in their typed form. Currency keeps four decimals, so
// "2.5" is raw 25000 and "1.10" is raw 11000. The unit prices are doubles and are compared as
// such, because 0.3333333333 has more decimals than a Currency holds. Values not set in SetItem,
// such as P1 and 5102, come from the staged note.
TEST_F(ItemAssembly, ProductFields) {
  StageNote();
  SetItem(0, {{"QuantidadeTrib", "2.5"}, {"ValorUnitTrib", "0.3333333333"}, {"ValorDesc", "1.10"},
              {"DescAdicional", "Lote especial"}, {"NPedCompra", "PED-9"}, {"ItPedCompra", "3"},
              {"CEST", "0300100"}, {"cBenef", "SP123456"}, {"UnidadeTrib", "CX"}});
  const TDetCollectionItem& det = *AssembleFirst().Det.GetItem(0);
  const TProd& prod = det.Prod;
  EXPECT_EQ(prod.nItem, 1);
  EXPECT_EQ(prod.cProd, "P1");
  EXPECT_EQ(prod.xProd, "PRODUTO TESTE");
  EXPECT_EQ(prod.CFOP, "5102");
  EXPECT_EQ(prod.qCom, Currency::FromInteger(1));
  EXPECT_DOUBLE_EQ(prod.vUnCom, 10);
  EXPECT_EQ(prod.vProd, Currency::FromInteger(10));
  EXPECT_EQ(prod.qTrib, Currency::FromRaw(25000));
  EXPECT_DOUBLE_EQ(prod.vUnTrib, 0.3333333333);
  EXPECT_EQ(prod.vDesc, Currency::FromRaw(11000));
  EXPECT_EQ(prod.uTrib, "CX");
  EXPECT_EQ(prod.CEST, "0300100");
  EXPECT_EQ(prod.cBenef, "SP123456");
  EXPECT_EQ(prod.xPed, "PED-9");
  EXPECT_EQ(prod.nItemPed, "3");
  EXPECT_EQ(det.infAdProd, "Lote especial");
  EXPECT_EQ(prod.IndTot, itSomaTotalNFe);
}

// An empty IndTot counts the item into the note's total just as "1" does; only "0" leaves it out
// here. A returned IPI of "0" or "" leaves both fields at zero, while "12.50" gives raw 125000 and
// a returned percentage of 100, which no column set here supplies.
TEST_F(ItemAssembly, TotalIndicatorAndReturnedIpi) {
  struct Case {
    std::string indTot, devolvido;
    TpcnIndicadorTotal want;
    Currency pDevol, vIPIDevol;
  };
  const Case cases[] = {
      {"0", "0", itNaoSomaTotalNFe, {}, {}},
      {"1", "", itSomaTotalNFe, {}, {}},
      {"", "12.50", itSomaTotalNFe, Currency::FromInteger(100), Currency::FromRaw(125000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.indTot + "/" + c.devolvido);
    StageNote();
    SetItem(0, {{"IndTot", c.indTot}, {"vIPIDevol", c.devolvido}});
    // Clears what the previous round assembled, so that the note read below is the one of this
    // case.
    ClearNotes();
    const TDetCollectionItem& det = *AssembleFirst().Det.GetItem(0);
    EXPECT_EQ(det.Prod.IndTot, c.want);
    EXPECT_EQ(det.pDevol, c.pDevol);
    EXPECT_EQ(det.vIPIDevol, c.vIPIDevol);
  }
}

// Each detail table finds its item in its own way, and the rows are chosen to tell these apart.
// Batches carry just the item number, vehicles and fuel just the product code, import declarations
// both. NumItem counts from 1, whereas SetItem and GetItem count from 0, so NumItem "2" is
// GetItem(1).
TEST_F(ItemAssembly, DetailsGoToTheirOwnItems) {
  StageNote(3);
  SetItem(2, {{"Codigo", "P1"}});  // items 1 and 3 sell the same product
  AddRow(form_.tbDetImportacao, 1,
         {{"CodItem", "P2"}, {"NumItem", "2"}, {"NumDocImp", "DI-1"}, {"DataRegDI", "01/03/2024"},
          {"DataDesemb", "02/03/2024"}, {"tpViaTransp", "7"}, {"tpIntermedio", "2"},
          {"vAFRMM", "3.5"}});
  // This row names the item but not the document DI-1; it is expected inside that item's
  // declaration, as its one addition.
  AddRow(form_.tbDetDIImportacao, 1,
         {{"CodItem", "P2"}, {"NumItem", "2"}, {"NumAdi", "1"}, {"NumSeqItDI", "4"},
          {"CodFab", "FAB"}, {"VlDescIt", "0.5"}});
  AddRow(form_.TbDetVeiculos, 1,
         {{"CodItem", "P1"}, {"TipoOp", "1"}, {"NumChassi", "9BWZZZ377VT004251"},
          {"AnoModFab", "2024"}, {"AnoFab", "2023"}, {"TpVeiculo", "6"}, {"EspVeiculo", "1"},
          {"CapLotacao", "5"}, {"Restricao", "0"}, {"CondVeic", "2"}});
  for (const char* lot : {"L1", "L2", "L3"})
    AddRow(form_.TbRastro, 1, {{"nLote", lot}, {"qLote", "2"}, {"NumItem", "1"},
                               {"dFab", "01/01/2024"}, {"dVal", "01/01/2025"}});
  // A batch without dates is still expected on item 2, and must not join the three of item 1.
  AddRow(form_.TbRastro, 1, {{"nLote", "L9"}, {"qLote", "1"}, {"NumItem", "2"}});
  // No item sells this product, so the row must not reach any of them.
  AddRow(form_.tbDetComb, 1, {{"CodItem", "OUTRO"}, {"CodProdANP", "210203001"}});
  // Item 2 gets a quantity and both dates but no NLOTE, which shows that these alone don't make a
  // medicine entry.
  SetItem(1, {{"QLote", "4"}, {"DFabMed", "01/02/2024"}, {"DValMed", "01/02/2026"}});
  SetItem(0, {{"NLOTE", "MED-1"}, {"QLote", "4"}, {"DFabMed", "01/02/2024"},
              {"DValMed", "01/02/2026"}, {"VPMC", "19.90"}, {"cProdANVISA", "1234567890123"}});

  const TDetCollection& det = AssembleFirst().Det;
  // An assertion that stops the test, since the GetItem calls below need all three items to exist.
  ASSERT_EQ(det.Count(), 3);
  const TProd& first = det.GetItem(0)->Prod;
  const TProd& second = det.GetItem(1)->Prod;
  const TProd& third = det.GetItem(2)->Prod;

  EXPECT_EQ(first.DI.Count(), 0);
  ASSERT_EQ(second.DI.Count(), 1);
  const TDICollectionItem& di = *second.DI.GetItem(0);
  EXPECT_EQ(di.nDi, "DI-1");
  // Dates are read as day/month/year: "01/03/2024" is 1 March. A day of 12 or less would also
  // parse the other way round, so a swapped order shows up here as a wrong date.
  EXPECT_EQ(di.dDi, EncodeDate(2024, 3, 1));
  EXPECT_EQ(di.tpViaTransp, tvRodoviaria);
  EXPECT_EQ(di.tpIntermedio, tiContaOrdem);
  EXPECT_EQ(di.vAFRMM, Currency::FromRaw(35000));
  ASSERT_EQ(di.adi.Count(), 1);
  EXPECT_EQ(di.adi.GetItem(0)->nSeqAdi, 4);
  EXPECT_EQ(di.adi.GetItem(0)->vDescDI, Currency::FromRaw(5000));
  // Item 3 sells P1 and has number 3, so neither part of the declaration's key fits it.
  EXPECT_EQ(third.DI.Count(), 0);

  // The vehicle row serves both items of its product.
  EXPECT_EQ(first.veicProd.chassi, "9BWZZZ377VT004251");
  EXPECT_EQ(first.veicProd.tpOP, toVendaConcessionaria);
  EXPECT_EQ(first.veicProd.condVeic, cvInacabado);
  EXPECT_EQ(first.veicProd.anoMod, 2024);
  EXPECT_EQ(third.veicProd.chassi, "9BWZZZ377VT004251");
  // P2 has no vehicle row, so the chassis stays empty.
  EXPECT_EQ(second.veicProd.chassi, "");

  // Medicine only where NLOTE is given.
  ASSERT_EQ(first.med.Count(), 1);
  EXPECT_EQ(first.med.GetItem(0)->nLote, "MED-1");
  EXPECT_EQ(first.med.GetItem(0)->vPMC, Currency::FromRaw(199000));
  EXPECT_EQ(first.med.GetItem(0)->dVal, EncodeDate(2026, 2, 1));
  EXPECT_EQ(second.med.Count(), 0);

  ASSERT_EQ(first.rastro.Count(), 3);
  // Batches keep the order of their rows: index 2 is the third one added.
  EXPECT_EQ(first.rastro.GetItem(2)->nLote, "L3");
  EXPECT_EQ(first.rastro.GetItem(0)->qLote, Currency::FromInteger(2));
  EXPECT_EQ(first.rastro.GetItem(0)->dVal, EncodeDate(2025, 1, 1));
  ASSERT_EQ(second.rastro.Count(), 1);
  EXPECT_EQ(second.rastro.GetItem(0)->nLote, "L9");

  // Fuel of another product: no fuel group.
  EXPECT_EQ(first.comb.cProdANP, 0);
  EXPECT_EQ(second.comb.cProdANP, 0);
}

// The fuel row has no item number and is matched by product code alone. The ANP code becomes an
// integer, while CODIF stays text. QtdComb "10.5" ends up in qTemp as raw 105000.
TEST_F(ItemAssembly, FuelOfTheItemsProduct) {
  StageNote();
  AddRow(form_.tbDetComb, 1,
         {{"CodItem", "P1"}, {"CodProdANP", "210203001"}, {"CodAutor", "123"},
          {"QtdComb", "10.5"}, {"UFCons", "SP"}, {"descANP", "GLP"}, {"pGLP", "50"}});
  const TComb& comb = AssembleFirst().Det.GetItem(0)->Prod.comb;
  EXPECT_EQ(comb.cProdANP, 210203001);
  EXPECT_EQ(comb.CODIF, "123");
  EXPECT_EQ(comb.qTemp, Currency::FromRaw(105000));
  EXPECT_EQ(comb.UFcons, "SP");
  EXPECT_EQ(comb.pGLP, Currency::FromInteger(50));
}

// Takes values just outside the accepted codes, on both sides for tpViaTransp (0 and 14). An
// unknown code must stop the assembly with a message that leads the user to the cell, for example
// DetImportacao.tpViaTransp and '14'.
TEST_F(ItemAssembly, CodesOutsideTheirRangeNameColumnAndValue) {
  for (const auto& [column, value] :
       std::vector<std::pair<std::string, std::string>>{{"tpViaTransp", "14"},
                                                        {"tpViaTransp", "0"},
                                                        {"tpIntermedio", "4"}}) {
    StageNote();
    // The row first gives both codes a valid "1", then repeats the tested column with the bad
    // value. The test relies on the later pair winning, so that just one column is wrong in each
    // round.
    AddRow(form_.tbDetImportacao, 1,
           {{"CodItem", "P1"}, {"NumItem", "1"}, {"DataRegDI", "01/03/2024"},
            {"DataDesemb", "02/03/2024"}, {"tpViaTransp", "1"}, {"tpIntermedio", "1"},
            {column, value}});
    // GerarNfe is called directly so that its exception can be caught, which leaves it to the test
    // to place the notes table on its first row.
    form_.TbNotas.First();
    const std::string message = test::ExceptionMessage([&] { GerarNfe(""); });
    EXPECT_THAT(message, testing::HasSubstr("DetImportacao." + column));
    EXPECT_THAT(message, testing::HasSubstr("'" + value + "'"));
  }
}

// None of the staged lines is set up as an item, and the note must still assemble, with an empty
// item list instead of an error.
TEST_F(ItemAssembly, NoteWithoutItems) {
  Stage({test::IssuerLine(), test::NoteLine(), "99"});
  EXPECT_EQ(AssembleFirst().Det.Count(), 0);
}

// Blanks one column per round and compares the whole message, whose ending depends on the type
// wanted: an integer, a date or a number.
TEST_F(ItemAssembly, EmptyAlwaysConvertedColumnsGiveAClearError) {
  struct Case {
    const char* table;
    std::string column;
    std::string message;
  };
  const Case cases[] = {
      {"Notas", "CodigoNumerico",
       "Campo Notas.CodigoNumerico vazio: deve conter um número inteiro válido."},
      {"Notas", "Emissao", "Campo Notas.Emissao vazio: deve conter uma data válida."},
      {"Notas", "EmitCEP", "Campo Notas.EmitCEP vazio: deve conter um número inteiro válido."},
      {"ItensNota", "Quantidade",
       "Campo ItensNota.Quantidade vazio: deve conter um número válido."},
      {"ItensNota", "ValorUnit", "Campo ItensNota.ValorUnit vazio: deve conter um número válido."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    StageNote();
    // Needed for the count below: it has to be 1 from this round's failed note alone.
    ClearNotes();
    if (std::string(c.table) == "Notas")
      SetNote({{c.column, ""}});
    else
      SetItem(0, {{c.column, ""}});
    form_.TbNotas.First();
    EXPECT_EQ(test::ExceptionMessage([&] { GerarNfe(""); }), c.message);
    // The partly filled note stays.
    EXPECT_EQ(NoteCount(), 1);
  }
  StageNote();
  // A filled but malformed value takes another path than an empty one: the decimal comma in "1,5"
  // is refused, and just the exception's type is checked.
  SetItem(0, {{"Quantidade", "1,5"}});
  form_.TbNotas.First();
  EXPECT_THROW(GerarNfe(""), EConvertError);
}

}  // namespace
}  // namespace velnor
