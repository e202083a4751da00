// The item's tax groups chosen by its situation codes.

#include <string>

#include "tests/operations/assembly_fixture.h"

namespace velnor {
namespace {

using TaxAssembly = test::AssemblyTest;

// Every ICMS value column filled, so that each situation shows which
// sub-groups it takes.
const test::AssemblyTest::Values kAllIcmsColumns = {
    {"Origem", "2"},       {"ModBC", "3"},          {"BaseICMS", "100"},
    {"AliqICMS", "18"},    {"ValorICMS", "18"},     {"PercRedBC", "33.33"},
    {"ModBCST", "4"},      {"MVA", "40"},           {"PercRedBCST", "10"},
    {"BaseST", "140"},     {"AliqST", "18"},        {"ValorST", "7.2"},
    {"vBCFCP", "100"},     {"pFCP", "2"},           {"vFCP", "2"},
    {"vBCFCPST", "140"},   {"pFCPST", "2"},         {"vFCPST", "0.8"},
    {"pDif", "50"},        {"vICMSDif", "9"},       {"vICMSOp", "18"},
    {"pST", "18"},         {"vICMSSubstituto", "5"}, {"vBCFCPSTRet", "1"},
    {"pFCPSTRet", "1"},    {"vFCPSTRet", "1"},      {"pRedBCEfet", "1"},
    {"vBCEfet", "1"},      {"pICMSEfet", "1"},      {"vICMSEfet", "1"},
    {"vBCSTDest", "60"},   {"vICMSSTDest", "6"},    {"AliqCredSN", "1.25"},
    {"ValorCredSN", "1.25"}};

// Whole amounts as Currency, whose raw value counts ten-thousandths: Units(5) equals
// FromRaw(50000).
Currency Units(std::int64_t n) { return Currency::FromInteger(n); }

// All ICMS columns are filled for every case, so a field left at its default shows that the
// situation did not take it, not that the value was missing.
TEST_F(TaxAssembly, IcmsSituations) {
  struct Case {
    // The second text matters for CST 60 in these cases: "N" keeps cst60 and "S" turns it into
    // cstRep60.
    std::string cst, repasse;
    // One of the two codes is expected per row: a two-digit situation leaves CSOSN empty, and a
    // three-digit one leaves CST at the model's default.
    TpcnCSTIcms wantCst;
    TpcnCSOSNIcms wantCsosn;
    // One flag per sub-group, in the order of the comparisons below. The row for "51", for
    // instance, expects base, reduction, fund and deferral, and nothing of substitution, withheld
    // tax, destination or credit.
    bool base, reduction, substitution, fund, fundSt, deferral, withheld, destination, credit;
  };
  const Case cases[] = {
      {"00", "", cst00, csosnVazio, true, false, false, false, false, false, false, false, false},
      {"10", "", cst10, csosnVazio, true, false, true, true, true, false, false, false, false},
      {"20", "", cst20, csosnVazio, true, true, false, false, false, false, false, false, false},
      {"30", "", cst30, csosnVazio, false, false, true, false, true, false, false, false, false},
      {"41", "", cst41, csosnVazio, false, false, false, false, false, false, false, false, false},
      {"51", "", cst51, csosnVazio, true, true, false, true, false, true, false, false, false},
      {"60", "N", cst60, csosnVazio, false, false, false, false, false, false, true, true, false},
      {"60", "S", cstRep60, csosnVazio, false, false, false, false, false, false, true, true,
       false},
      {"70", "", cst70, csosnVazio, true, true, true, true, true, false, false, false, false},
      {"90", "", cst90, csosnVazio, true, true, true, true, true, false, false, false, false},
      {"101", "", TICMS().CST, csosn101, false, false, false, false, false, false, false, false,
       true},
      {"201", "", TICMS().CST, csosn201, false, false, true, false, true, false, false, false,
       true},
      {"203", "", TICMS().CST, csosn203, false, false, true, false, true, false, false, false,
       false},
      {"500", "", TICMS().CST, csosn500, false, false, false, false, false, false, true, false,
       false},
      {"900", "", TICMS().CST, csosn900, true, true, true, false, true, false, false, false,
       true},
      // Not listed: the origin alone.
      {"45", "", TICMS().CST, csosnVazio, false, false, false, false, false, false, false, false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("CST " + c.cst + c.repasse);
    StageNote();
    SetItem(0, kAllIcmsColumns);
    // The second call overrides only the columns it names, so it must follow the one that fills
    // them all.
    SetItem(0, {{"CST", c.cst}, {"GrupoRepasseICMSST", c.repasse}});
    // Assembled notes pile up from one run to the next; without clearing, the first note could
    // still be that of an earlier case.
    ClearNotes();
    const TICMS& icms = AssembleFirst().Det.GetItem(0)->Imposto.ICMS;
    // The origin is expected in every case, even for the unlisted "45".
    EXPECT_EQ(icms.orig, oeEstrangeiraAdquiridaBrasil);
    EXPECT_EQ(icms.CST, c.wantCst);
    EXPECT_EQ(icms.CSOSN, c.wantCsosn);
    EXPECT_EQ(icms.vBC != Currency(), c.base);
    // Comparing with the mode of the staged "3" proves that the code was read, since the default
    // differs from it wherever no base is expected.
    EXPECT_EQ(icms.modBC == dbiValorOperacao, c.base);
    EXPECT_EQ(icms.pRedBC == Currency::FromRaw(333300), c.reduction);
    EXPECT_EQ(icms.pMVAST != Currency(), c.substitution);
    EXPECT_EQ(icms.vBCST != Currency(), c.substitution);
    EXPECT_EQ(icms.modBCST == dbisMargemValorAgregado, c.substitution);
    EXPECT_EQ(icms.pFCP != Currency(), c.fund);
    EXPECT_EQ(icms.vFCPST != Currency(), c.fundSt);
    EXPECT_EQ(icms.pDif != Currency(), c.deferral);
    // The staged columns name no vBCSTRet; the 140 is a substitution base staged under another
    // name, hence the comparison by value.
    EXPECT_EQ(icms.vBCSTRet == Units(140), c.withheld);
    EXPECT_EQ(icms.vICMSSubstituto != Currency(), c.withheld);
    EXPECT_EQ(icms.vBCSTDest != Currency(), c.destination);
    EXPECT_EQ(icms.pCredSN != Currency(), c.credit);
  }
}

// The modes take the codes of the standard's tables; an empty, unlisted or
// later code leaves the default.
TEST_F(TaxAssembly, BaseModesTakeTheirListedCodes) {
  // Expected values are taken from a fresh model, so the test does not depend on which mode is the
  // default.
  const TICMS defaults;
  struct Case {
    std::string modBC;
    TpcnDeterminacaoBaseIcms wantBC;
    std::string modBCST;
    TpcnDeterminacaoBaseIcmsST wantBCST;
  };
  // The two lists end at different codes: "3" is the last for modBC and "5" for modBCST. So "4"
  // leaves the first at its default while it still selects a mode in the second.
  const Case cases[] = {
      {"0", dbiMargemValorAgregado, "0", dbisPrecoTabelado},
      {"1", dbiPauta, "1", dbisListaNegativa},
      {"2", dbiPrecoTabelado, "2", dbisListaPositiva},
      {"3", dbiValorOperacao, "3", dbisListaNeutra},
      {"", defaults.modBC, "4", dbisMargemValorAgregado},
      {"4", defaults.modBC, "5", dbisPauta},
      {"3", dbiValorOperacao, "6", defaults.modBCST},
      {"x", defaults.modBC, "", defaults.modBCST},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("modBC " + c.modBC + ", modBCST " + c.modBCST);
    StageNote();
    SetItem(0, kAllIcmsColumns);
    // Situation 70 takes both the own base and the substitution group, so one assembly exercises
    // both modes.
    SetItem(0, {{"CST", "70"}, {"ModBC", c.modBC}, {"ModBCST", c.modBCST}});
    ClearNotes();
    const TICMS& icms = AssembleFirst().Det.GetItem(0)->Imposto.ICMS;
    EXPECT_EQ(icms.modBC, c.wantBC);
    EXPECT_EQ(icms.modBCST, c.wantBCST);
  }
}

// The fuel values reach the model under CST 61, while the ordinary base of 100 staged beside them
// is not taken.
TEST_F(TaxAssembly, SingleStageFuelValuesAlwaysTaken) {
  StageNote();
  SetItem(0, {{"CST", "61"}, {"BaseICMS", "100"}});
  form_.TbItensNota.First();
  form_.TbItensNota.Edit();
  // These two are set as Currency rather than text, between Edit and Post; the raw 12345 is 1.2345
  // and must keep all four decimals.
  form_.TbItensNota.FieldByName("qBCMonoRet").SetAsCurrency(Units(50));
  form_.TbItensNota.FieldByName("adRemICMSRet").SetAsCurrency(Currency::FromRaw(12345));
  form_.TbItensNota.Post();
  const TICMS& icms = AssembleFirst().Det.GetItem(0)->Imposto.ICMS;
  EXPECT_EQ(icms.CST, cst61);
  EXPECT_EQ(icms.qBCMonoRet, Units(50));
  EXPECT_EQ(icms.adRemICMSRet, Currency::FromRaw(12345));
  // This column was never staged, so the value stays zero without an error.
  EXPECT_EQ(icms.vICMSMonoRet, Currency());
  EXPECT_EQ(icms.vBC, Currency());
}

TEST_F(TaxAssembly, IpiImportTaxAndDestinationState) {
  StageNote();
  // An empty CstIPI yields ipi99 on a goods item, and the framing code "999" is still taken.
  SetItem(0, {{"CST", "00"}, {"CstIPI", ""}, {"cEnqIPI", "999"}, {"VlBCII", "100"},
              {"VlDespAdII", "1"}, {"VlII", "10"}, {"VlIOFII", "0.5"}, {"vICMSUFDest", "9"}});
  TImposto& first = AssembleFirst().Det.GetItem(0)->Imposto;
  EXPECT_EQ(first.IPI.CST, ipi99);
  EXPECT_EQ(first.IPI.cEnq, "999");
  EXPECT_EQ(first.IPI.vBC, Currency());
  EXPECT_EQ(first.II.vBc, Units(100));
  EXPECT_EQ(first.II.vIOF, Currency::FromRaw(5000));
  // No base: no destination-state group.
  EXPECT_EQ(first.ICMSUFDest.vICMSUFDest, Currency());

  // The row keeps what the first call set: vICMSUFDest is still "9", and the base added here is
  // what lets it through.
  SetItem(0, {{"CstIPI", "50"}, {"VlBaseIPI", "100"}, {"AliqIPI", "5"}, {"ValorIPI", "5"},
              {"vBCUFDest", "100"}, {"vBCFCPUFDest", "100"}, {"pFCPUFDest", "2"},
              {"pICMSUFDest", "18"}, {"pICMSInter", "12"}, {"pICMSInterPart", "100"},
              {"vFCPUFDest", "2"}, {"vICMSUFRemet", "0"}});
  // Back to the first note, because a cursor left further on would miss the note to assemble
  // again.
  form_.TbNotas.First();
  GerarNfe("");
  // The earlier note was not cleared, so the new result is the second one, at index 1.
  const TImposto& second = Note(1).Det.GetItem(0)->Imposto;
  EXPECT_EQ(second.IPI.CST, ipi50);
  EXPECT_EQ(second.IPI.vIPI, Units(5));
  EXPECT_EQ(second.ICMSUFDest.vICMSUFDest, Units(9));
  EXPECT_EQ(second.ICMSUFDest.pICMSInter, Units(12));
}

// Situation 05 copies the same staged values into the plain group and the substitution group.
// There the base of 100 serves as value base and as quantity, and the 1.65 as percentage and as
// rate per unit.
TEST_F(TaxAssembly, PisCofinsSituation05FillsTheSubstitutionGroups) {
  StageNote();
  SetItem(0, {{"CST", "00"}, {"CstPIS", "05"}, {"VlBasePIS", "100"}, {"AliqPIS", "1.65"},
              {"ValorPIS", "1.65"}, {"CstCOFINS", "05"}, {"VlBaseCOFINS", "100"},
              {"AliqCOFINS", "7.6"}, {"ValorCOFINS", "7.6"}});
  const TImposto& imposto = AssembleFirst().Det.GetItem(0)->Imposto;
  EXPECT_EQ(imposto.PIS.CST, pis05);
  EXPECT_EQ(imposto.PIS.vPIS, Currency::FromRaw(16500));
  EXPECT_EQ(imposto.PISST.vBc, Units(100));
  EXPECT_EQ(imposto.PISST.qBCProd, Units(100));
  EXPECT_EQ(imposto.PISST.pPis, Currency::FromRaw(16500));
  EXPECT_EQ(imposto.PISST.vAliqProd, Currency::FromRaw(16500));
  EXPECT_EQ(imposto.COFINS.CST, cof05);
  EXPECT_EQ(imposto.COFINSST.pCOFINS, Currency::FromRaw(76000));
  EXPECT_EQ(imposto.COFINSST.vCOFINS, Currency::FromRaw(76000));
}

// A filled CSTISS with an empty CST takes the service branch alone: ISSQN, PIS and COFINS are
// filled, and ICMS stays at its default.
TEST_F(TaxAssembly, ServiceItem) {
  StageNote();
  SetItem(0, {{"CST", ""}, {"CSTISS", "X"}, {"VlBaseISS", "200"}, {"AliqISS", "5"},
              {"ValorISS", "10"}, {"CodMunFG", "3550308"}, {"CodListServ", "01.07"},
              {"CstPIS", "01"}, {"VlBasePIS", "200"}, {"AliqPIS", "0.65"}, {"ValorPIS", "1.3"},
              {"CstCOFINS", "01"}, {"VlBaseCOFINS", "200"}, {"AliqCOFINS", "3"},
              {"ValorCOFINS", "6"}, {"CstIPI", "50"}, {"ValorIPI", "9"}});
  const TImposto& imposto = AssembleFirst().Det.GetItem(0)->Imposto;
  EXPECT_EQ(imposto.ISSQN.vBC, Units(200));
  EXPECT_EQ(imposto.ISSQN.vISSQN, Units(10));
  EXPECT_EQ(imposto.ISSQN.cMunFG, 3550308);
  EXPECT_EQ(imposto.ISSQN.cListServ, "01.07");
  EXPECT_EQ(imposto.ISSQN.cSitTrib, ISSQNcSitTribISENTA);
  EXPECT_EQ(imposto.PIS.CST, pis01);
  EXPECT_EQ(imposto.COFINS.vCOFINS, Units(6));
  // The staged IPI of situation 50 and value 9 is ignored for a service; ipi99 with no value takes
  // its place.
  EXPECT_EQ(imposto.IPI.CST, ipi99);
  EXPECT_EQ(imposto.IPI.vIPI, Currency());
  EXPECT_EQ(imposto.ICMS.CST, TICMS().CST);

  // The service branch converts its PIS values always.
  SetItem(0, {{"ValorPIS", ""}});
  form_.TbNotas.First();
  EXPECT_THROW(GerarNfe(""), EConvertError);
}

// With both codes filled both branches run. The goods branch sets the PIS situation, and the
// service branch must leave it alone while it still fills the substitution groups.
TEST_F(TaxAssembly, ServiceItemWithSituation05KeepsTheGoodsSituation) {
  StageNote();
  SetItem(0, {{"CST", "00"}, {"CSTISS", "X"}, {"VlBaseISS", "0"}, {"AliqISS", "0"},
              {"ValorISS", "0"}, {"CodMunFG", "3550308"}, {"CstPIS", "05"},
              {"VlBasePIS", "10"}, {"AliqPIS", "1"}, {"ValorPIS", "0.1"}, {"CstCOFINS", "05"},
              {"VlBaseCOFINS", "10"}, {"AliqCOFINS", "3"}, {"ValorCOFINS", "0.3"}});
  const TImposto& both = AssembleFirst().Det.GetItem(0)->Imposto;
  EXPECT_EQ(both.PIS.CST, pis05);
  EXPECT_EQ(both.PISST.vBc, Units(10));

  // Without the goods branch the situation stays the model's default.
  SetItem(0, {{"CST", ""}});
  form_.TbNotas.First();
  GerarNfe("");
  const TImposto& service = Note(1).Det.GetItem(0)->Imposto;
  EXPECT_EQ(service.PIS.CST, TPIS().CST);
  // The substitution group is filled even though the situation beside it was not set, so the two
  // do not depend on each other.
  EXPECT_EQ(service.PISST.vBc, Units(10));
  EXPECT_EQ(service.COFINSST.vCOFINS, Currency::FromRaw(3000));
}

// With neither CST nor CSTISS, no branch runs: the filled columns and the tax total of 3 are all
// passed over.
TEST_F(TaxAssembly, ItemWithoutSituationsGetsNoTaxValues) {
  StageNote();
  SetItem(0, kAllIcmsColumns);
  SetItem(0, {{"CST", ""}, {"CSTISS", ""}, {"ValorTributos", "3"}});
  const TImposto& imposto = AssembleFirst().Det.GetItem(0)->Imposto;
  EXPECT_EQ(imposto.ICMS.vBC, Currency());
  EXPECT_EQ(imposto.vTotTrib, Currency());
  // Not the ipi99 that an empty CstIPI gives a goods item: here the IPI group is never touched.
  EXPECT_EQ(imposto.IPI.CST, TIPI().CST);
}

}  // namespace
}  // namespace velnor
