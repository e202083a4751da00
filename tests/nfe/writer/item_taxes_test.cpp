// IPI, II, PIS, PISST, COFINS, COFINSST, ISSQN, ICMSUFDest, the returned tax
// and the item's observations.

#include "tests/nfe/writer/group_case.h"

namespace velnor {
namespace {

using test::Money;
using test::GroupCase;

// Reference to the note's first item, so writes land in the note itself. The note needs an item at
// index 0 beforehand.
TDetCollectionItem& Item(TNFe& nfe) { return *nfe.Det.GetItem(0); }
TImposto& Taxes(TNFe& nfe) { return Item(nfe).Imposto; }

// Start of the alert path for anything under the first item's taxes. Alerts are compared as whole
// strings, so spacing and the quoted item number count.
constexpr const char* kPath = "TAG:<det nItem=\"1\"><imposto>";

// Fills both ways of computing IPI at once: a rate on a base (10% of 100.00) and an amount per
// unit (2 × 1.50). The value 3.00 agrees with the per-unit pair, not with the 10.00 the rate would
// give, so it suits the group that the writer keeps.
void TaxedIpiBothPairs(TNFe& nfe) {
  TIPI& ipi = Taxes(nfe).IPI;
  ipi.CST = ipi50;
  ipi.cEnq = "";
  ipi.vBC = Money(10000);
  ipi.pIPI = Currency::FromInteger(10);
  ipi.qUnid = Currency::FromInteger(2);
  ipi.vUnid = Money(150);
  ipi.vIPI = Money(300);
}

// IPI with producer, seal and class fields, by rate only: 10% of 100.00 is 10.00. Two cases share
// it and differ only in the layout, 3.10 expecting clEnq and 4.00 expecting the same group without
// it.
void IpiWithSeal(TNFe& nfe) {
  TIPI& ipi = Taxes(nfe).IPI;
  ipi.CST = ipi00;
  ipi.clEnq = "CLS01";
  ipi.CNPJProd = "11444777000161";
  ipi.cSelo = "SELO-1";
  ipi.qSelo = 5;
  ipi.cEnq = "123";
  ipi.vBC = Money(10000);
  ipi.pIPI = Currency::FromInteger(10);
  ipi.vIPI = Money(1000);
}

// Both PIS pairs under CST 99. The value 1.50 is 3 × 0.50 from the quantity pair; the rate pair
// would give 1.65. The expected group holds the quantities, and the clash is reported by
// kPisOutrAlert.
void PisOutrBothPairs(TNFe& nfe) {
  TPIS& pis = Taxes(nfe).PIS;
  pis.CST = pis99;
  pis.vBC = Money(10000);
  pis.pPIS = Money(165);
  pis.qBCProd = Currency::FromInteger(3);
  pis.vAliqProd = Money(50);
  pis.vPIS = Money(150);
}

// Both PISST pairs filled, with the value 1.65 taken from the rate pair (1.65% of 100.00). The
// per-rate cases clear the quantity pair afterwards; the test at the end of the file leaves both
// in place and expects a group for each.
void PisStBothPairs(TNFe& nfe) {
  TPISST& st = Taxes(nfe).PISST;
  st.vBc = Money(10000);
  st.pPis = Money(165);
  st.qBCProd = Currency::FromInteger(3);
  st.vAliqProd = Money(50);
  st.vPIS = Money(165);
  st.indSomaPISST = ispPISSTCompoe;
}

// A service of 100.00 at 5%, giving 5.00, with 1.00 withheld. The fields cover more than one
// layout: the 2.00 case expects no vISSRet, indISS, cServico or indIncentivo even though they are
// set here.
void ServiceItem(TNFe& nfe) {
  TISSQN& iss = Taxes(nfe).ISSQN;
  iss.vBC = Money(10000);
  iss.vAliq = Currency::FromInteger(5);
  iss.vISSQN = Money(500);
  iss.cMunFG = 3550308;
  iss.cListServ = "14.01";
  iss.indISS = iiExigivel;
  iss.indIncentivo = iiNao;
  iss.vISSRet = Money(100);
  iss.cServico = "1401";
}

// Interstate split on a base of 100.00: the rate difference 18% − 12% = 6% gives 6.00, all of it
// for the destination since the share is 100%, and the 2% fund gives 2.00. The sender's part is
// left unset and is expected as 0.00.
void InterstateSharing(TNFe& nfe) {
  TICMSUFDest& uf = Taxes(nfe).ICMSUFDest;
  uf.vBCUFDest = Money(10000);
  // Appears only in the 4.00 output; the 3.10 case runs the same setup and expects the group
  // without this base.
  uf.vBCFCPUFDest = Money(10000);
  uf.pFCPUFDest = Currency::FromInteger(2);
  uf.pICMSUFDest = Currency::FromInteger(18);
  uf.pICMSInter = Currency::FromInteger(12);
  uf.pICMSInterPart = Currency::FromInteger(100);
  uf.vFCPUFDest = Money(200);
  uf.vICMSUFDest = Money(600);
}

// Unlike the PISST alert, the path here goes down into the group's own tags before the ID.
const std::string kPisOutrAlert =
    std::string(kPath) +
    "<PIS><PISOutr> ID:Q05/PISOutr(Grupo PIS outras operações) - As TAG <vBC> e <pPIS> não podem "
    "ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>.";
// The path stops at the imposto tag, so a blank stands between it and the ID. Both PISST groups
// share this one alert.
const std::string kPisStAlert =
    std::string(kPath) +
    " ID:R01/PISST(Grupo PIS Substituição Tributária) - As TAG <vBC> e <pPIS> não podem ser "
    "informadas em conjunto com as TAG <qBCProd> e <vAliqProd>.";
// The PISST group made from the rate pair. It serves one table row and also the test in which the
// quantity group must follow it directly.
constexpr const char* kPisStRate =
    "<PISST><vBC>100.00</vBC><pPIS>1.6500</pPIS><vPIS>1.65</vPIS><indSomaPISST>1</indSomaPISST>"
    "</PISST>";

// Each row gives a name, layout, model, change to the note, group element, expected text of that
// group, expected alerts and a flag handed to CheckGroupCase. An empty expected text stands for a
// group that is left out. Amounts appear with two decimals, while rates and quantities mostly have
// four, so Money(165) reads 1.65 as a value and 1.6500 as a rate.
const GroupCase kCases[] = {
    {"an NFC-e item has no IPI", 4.0, 65, TaxedIpiBothPairs, "IPI", "", {}, true},
    {"not-taxed IPI gets cEnq 999 and IPINT", 4.0, 55,
     [](TNFe& nfe) {
       // Replacing the whole struct drops whatever the base note had set, so the 999 in the
       // expected text has to come from the writer.
       Taxes(nfe).IPI = TIPI();
       Taxes(nfe).IPI.CST = ipi53;
     },
     "IPI",
     "<IPI><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT></IPI>", {}, true},
    {"IPI 00 without cEnq nor values is left out", 4.0, 55,
     [](TNFe& nfe) { Taxes(nfe).IPI = TIPI(); }, "IPI", "", {}, true},
    {"per-unit IPI wins over the rate pair", 4.0, 55, TaxedIpiBothPairs, "IPI",
     "<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><qUnid>2.0000</qUnid><vUnid>1.5000</vUnid>"
     "<vIPI>3.00</vIPI></IPITrib></IPI>",
     {std::string(kPath) +
      "<IPI> ID:O07/IPITrib(IPI Tributável) - As TAG <vBC> e <pIPI> não podem ser informadas em "
      "conjunto com as TAG <qUnid> e <vUnid>."},
     true},
    {"clEnq below 4.00", 3.10, 55, IpiWithSeal, "IPI",
     "<IPI><clEnq>CLS01</clEnq><CNPJProd>11444777000161</CNPJProd><cSelo>SELO-1</cSelo>"
     "<qSelo>5</qSelo><cEnq>123</cEnq><IPITrib><CST>00</CST><vBC>100.00</vBC><pIPI>10.0000</pIPI>"
     "<vIPI>10.00</vIPI></IPITrib></IPI>",
     {}, true},
    {"no clEnq from 4.00", 4.0, 55, IpiWithSeal, "IPI",
     "<IPI><CNPJProd>11444777000161</CNPJProd><cSelo>SELO-1</cSelo><qSelo>5</qSelo><cEnq>123</cEnq>"
     "<IPITrib><CST>00</CST><vBC>100.00</vBC><pIPI>10.0000</pIPI><vIPI>10.00</vIPI></IPITrib></IPI>",
     {}, true},
    {"an import CFOP writes II with zeros", 4.0, 55,
     [](TNFe& nfe) { Item(nfe).Prod.CFOP = "3102"; }, "II",
     "<II><vBC>0.00</vBC><vDespAdu>0.00</vDespAdu><vII>0.00</vII><vIOF>0.00</vIOF></II>", {}, true},
    {"no II for a domestic CFOP without values", 4.0, 55, [](TNFe&) {}, "II", "", {}, true},
    {"NFC-e PIS 01 without values is left out", 4.0, 65,
     [](TNFe& nfe) {
       // CST 01 with no amounts drops the group on an NFC-e, while the NF-e row with a fresh TPIS
       // expects it written with zeros.
       Taxes(nfe).PIS = TPIS();
       Taxes(nfe).PIS.CST = pis01;
     },
     "PIS", "", {}, false},
    {"NFC-e PIS 04 keeps PISNT", 4.0, 65,
     [](TNFe& nfe) {
       // CST 04 goes into PISNT, which holds no amounts, so missing values are no ground for
       // leaving the group out.
       Taxes(nfe).PIS = TPIS();
       Taxes(nfe).PIS.CST = pis04;
     },
     "PIS",
     "<PIS><PISNT><CST>04</CST></PISNT></PIS>", {}, true},
    {"NF-e PIS 01 is always written", 4.0, 55, [](TNFe& nfe) { Taxes(nfe).PIS = TPIS(); }, "PIS",
     "<PIS><PISAliq><CST>01</CST><vBC>0.00</vBC><pPIS>0.0000</pPIS><vPIS>0.00</vPIS></PISAliq></PIS>",
     {}, true},
    {"PIS 03 per quantity", 3.10, 55,
     [](TNFe& nfe) {
       TPIS& pis = Taxes(nfe).PIS;
       pis.CST = pis03;
       // 3 units at 0.50 each give the 1.50 below; CST 03 writes the quantity pair without any
       // base or rate.
       pis.qBCProd = Currency::FromInteger(3);
       pis.vAliqProd = Money(50);
       pis.vPIS = Money(150);
     },
     "PIS",
     "<PIS><PISQtde><CST>03</CST><qBCProd>3.0000</qBCProd><vAliqProd>0.5000</vAliqProd>"
     "<vPIS>1.50</vPIS></PISQtde></PIS>",
     {}, true},
    {"PISOutr with both pairs keeps the quantities", 4.0, 55, PisOutrBothPairs, "PIS",
     "<PIS><PISOutr><CST>99</CST><qBCProd>3.0000</qBCProd><vAliqProd>0.5000</vAliqProd>"
     "<vPIS>1.50</vPIS></PISOutr></PIS>",
     {kPisOutrAlert}, true},
    {"COFINSOutr per rate in 2.00", 2.0, 55,
     [](TNFe& nfe) {
       TCOFINS& cofins = Taxes(nfe).COFINS;
       cofins.CST = cof49;
       cofins.vBC = Money(10000);
       // Money(760) is 7.60. Layout 2.00 writes this rate with two decimals, where the 4.00 rows
       // show rates such as 1.6500.
       cofins.pCOFINS = Money(760);
       cofins.vCOFINS = Money(760);
     },
     "COFINS",
     "<COFINS><COFINSOutr><CST>49</CST><vBC>100.00</vBC><pCOFINS>7.60</pCOFINS>"
     "<vCOFINS>7.60</vCOFINS></COFINSOutr></COFINS>",
     {}, false},
    {"PISST per rate, indicator from 4.00", 4.0, 55,
     [](TNFe& nfe) {
       PisStBothPairs(nfe);
       // Both quantity fields must be cleared after the helper has run; with the two pairs
       // present, a second group and an alert would appear.
       Taxes(nfe).PISST.qBCProd = Currency();
       Taxes(nfe).PISST.vAliqProd = Currency();
     },
     "PISST", kPisStRate, {}, true},
    {"no sum indicator below 4.00", 3.10, 55,
     [](TNFe& nfe) {
       PisStBothPairs(nfe);
       Taxes(nfe).PISST.qBCProd = Currency();
       Taxes(nfe).PISST.vAliqProd = Currency();
     },
     "PISST", "<PISST><vBC>100.00</vBC><pPIS>1.6500</pPIS><vPIS>1.65</vPIS></PISST>", {}, true},
    {"COFINSST per quantity without indicator", 4.0, 55,
     [](TNFe& nfe) {
       TCOFINSST& st = Taxes(nfe).COFINSST;
       // 3 × 0.50 = 1.50. No sum indicator is set for this group, and none is expected even in
       // 4.00.
       st.qBCProd = Currency::FromInteger(3);
       st.vAliqProd = Money(50);
       st.vCOFINS = Money(150);
     },
     "COFINSST",
     "<COFINSST><qBCProd>3.0000</qBCProd><vAliqProd>0.5000</vAliqProd><vCOFINS>1.50</vCOFINS>"
     "</COFINSST>",
     {}, true},
    {"ISSQN of a service item in 4.00", 4.0, 55, ServiceItem, "ISSQN",
     "<ISSQN><vBC>100.00</vBC><vAliq>5.0000</vAliq><vISSQN>5.00</vISSQN><cMunFG>3550308</cMunFG>"
     "<cListServ>14.01</cListServ><vISSRet>1.00</vISSRet><indISS>1</indISS>"
     "<cServico>1401</cServico><indIncentivo>2</indIncentivo></ISSQN>",
     {}, true},
    {"ISSQN in 2.00 with cSitTrib", 2.0, 55,
     [](TNFe& nfe) {
       // The helper runs first because it sets cListServ to the dotted 14.01, which the next line
       // replaces with the 1401 expected in 2.00.
       ServiceItem(nfe);
       Taxes(nfe).ISSQN.cListServ = "1401";
       Taxes(nfe).ISSQN.cSitTrib = ISSQNcSitTribNORMAL;
     },
     "ISSQN",
     "<ISSQN><vBC>100.00</vBC><vAliq>5.00</vAliq><vISSQN>5.00</vISSQN><cMunFG>3550308</cMunFG>"
     "<cListServ>1401</cListServ><cSitTrib>N</cSitTrib></ISSQN>",
     {}, false},
    {"ISSQN with only the service code", 4.0, 55,
     [](TNFe& nfe) { Taxes(nfe).ISSQN.cListServ = "14.01"; }, "ISSQN",
     "<ISSQN><vBC>0.00</vBC><vAliq>0.0000</vAliq><vISSQN>0.00</vISSQN><cMunFG>0000000</cMunFG>"
     "<cListServ>14.01</cListServ><indISS>1</indISS><indIncentivo>1</indIncentivo></ISSQN>",
     {std::string(kPath) +
      "<ISSQN> ID:U05/cMunFG(Código do Município FG) - Conteúdo inválido."},
     false},
    {"ICMSUFDest in 4.00", 4.0, 55, InterstateSharing, "ICMSUFDest",
     "<ICMSUFDest><vBCUFDest>100.00</vBCUFDest><vBCFCPUFDest>100.00</vBCFCPUFDest>"
     "<pFCPUFDest>2.0000</pFCPUFDest><pICMSUFDest>18.0000</pICMSUFDest><pICMSInter>12.00</pICMSInter>"
     "<pICMSInterPart>100.0000</pICMSInterPart><vFCPUFDest>2.00</vFCPUFDest>"
     "<vICMSUFDest>6.00</vICMSUFDest><vICMSUFRemet>0.00</vICMSUFRemet></ICMSUFDest>",
     {}, true},
    {"ICMSUFDest in 3.10", 3.10, 55, InterstateSharing, "ICMSUFDest",
     "<ICMSUFDest><vBCUFDest>100.00</vBCUFDest><pFCPUFDest>2.0000</pFCPUFDest>"
     "<pICMSUFDest>18.0000</pICMSUFDest><pICMSInter>12.00</pICMSInter>"
     "<pICMSInterPart>100.0000</pICMSInterPart><vFCPUFDest>2.00</vFCPUFDest>"
     "<vICMSUFDest>6.00</vICMSUFDest><vICMSUFRemet>0.00</vICMSUFRemet></ICMSUFDest>",
     {}, true},
    {"returned tax", 4.0, 55,
     [](TNFe& nfe) {
       // The returned tax sits on the item and not under its Imposto, although it is written as
       // impostoDevol with the value nested in an IPI element.
       Item(nfe).pDevol = Currency::FromInteger(100);
       Item(nfe).vIPIDevol = Money(500);
     },
     "impostoDevol",
     "<impostoDevol><pDevol>100.00</pDevol><IPI><vIPIDevol>5.00</vIPIDevol></IPI></impostoDevol>", {},
     true},
    {"obsItem with only the fiscal observation", 4.0, 55,
     [](TNFe& nfe) {
       // A field name without text does not produce an obsCont, so only the fiscal observation is
       // expected.
       Item(nfe).obsCont.xCampo = "CAMPO";
       Item(nfe).obsFisco.xCampo = "LOTE";
       Item(nfe).obsFisco.xTexto = "123";
     },
     "obsItem", "<obsItem><obsFisco xCampo=\"LOTE\"><xTexto>123</xTexto></obsFisco></obsItem>", {},
     true},
    {"obsItem escapes xCampo and keeps its blanks", 4.0, 55,
     [](TNFe& nfe) {
       // The name carries a blank at each end and the characters &, < and a quote. The blanks stay
       // in the attribute and the characters come out escaped.
       Item(nfe).obsCont.xCampo = " A&B<\"C\" ";
       Item(nfe).obsCont.xTexto = "X";
     },
     "obsItem",
     "<obsItem><obsCont xCampo=\" A&amp;B&lt;&quot;C&quot; \"><xTexto>X</xTexto></obsCont></obsItem>",
     {}, false},
    {"obsItem field-name alerts", 4.0, 55,
     [](TNFe& nfe) {
       // Text without a name still writes the element, with an empty attribute and an alert. The
       // 23-character name below is also written in full, alongside its own alert.
       Item(nfe).obsCont.xTexto = "X";
       Item(nfe).obsFisco.xCampo = "CAMPO COM MAIS DE VINTE";
       Item(nfe).obsFisco.xTexto = "Y";
     },
     "obsItem",
     "<obsItem><obsCont xCampo=\"\"><xTexto>X</xTexto></obsCont>"
     "<obsFisco xCampo=\"CAMPO COM MAIS DE VINTE\"><xTexto>Y</xTexto></obsFisco></obsItem>",
     {"TAG:<det nItem=\"1\"><obsItem> ID:VA03/xCampo(Identificação do Campo) - Nenhum valor "
      "informado.",
      "TAG:<det nItem=\"1\"><obsItem> ID:VA06/xCampo(Identificação do Campo) - Tamanho maior que o "
      "máximo permitido."},
     false},
};

class ItemTaxGroup : public testing::TestWithParam<GroupCase> {};

TEST_P(ItemTaxGroup, WritesTheGroup) { test::CheckGroupCase(GetParam()); }

// No name generator is given, so GoogleTest numbers the cases by their position in the table;
// inserting a row shifts the numbers used in filters.
INSTANTIATE_TEST_SUITE_P(Cases, ItemTaxGroup, testing::ValuesIn(kCases));

// GerarXml changes the note it reads: for CST 53 the 999 is stored back in the model, while for
// CST 00 the field stays as it was.
TEST(ItemTaxGroups, IpiSetsAnEmptyEnquadramentoInTheModel) {
  // Class template deduction turns both literals into const char*, so the two pairs share one
  // type, as the braced list requires.
  for (const auto& [cst, cEnq] : {std::pair{ipi53, "999"}, std::pair{ipi00, ""}}) {
    TNFe nfe;
    test::FillMinimalNote(nfe, {.modelo = 55, .versao = 4.0});
    Taxes(nfe).IPI = TIPI();
    Taxes(nfe).IPI.CST = cst;
    TNFeW writer(nfe);
    writer.GerarXml();
    EXPECT_EQ(Taxes(nfe).IPI.cEnq, cEnq);
  }
}

// Filling both pairs does not make the writer choose as it does for PISOutr: it writes the rate
// group and then the quantity group, each with the same 1.65.
TEST(ItemTaxGroups, BothSubstitutionPairsGiveTwoGroupsAndOneAlert) {
  TNFe nfe;
  test::FillMinimalNote(nfe, {.modelo = 55, .versao = 4.0});
  PisStBothPairs(nfe);
  TNFeW writer(nfe);
  writer.GerarXml();
  const std::string& xml = writer.Gerador.ArquivoFormatoXML;
  // Searching for one joined string checks order and adjacency together. The closing COFINS tag
  // shows that nothing follows the second PISST.
  EXPECT_NE(xml.find(std::string(kPisStRate) +
                     "<PISST><qBCProd>3.0000</qBCProd><vAliqProd>0.5000</vAliqProd>"
                     "<vPIS>1.65</vPIS><indSomaPISST>1</indSomaPISST></PISST><COFINS>"),
            std::string::npos)
      << xml;
  // Comparing the whole list proves that the alert is raised once, not once per group.
  EXPECT_EQ(writer.Gerador.ListaDeAlertas, std::vector<std::string>{kPisStAlert});
}

}  // namespace
}  // namespace velnor
