// Rules of each item.

#include "fiscal/validators/kesp_validador.h"
#include "tests/exchange/business_rules_fixture.h"

namespace velnor::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;

// The check digit holds: with weights 1 and 3 in turn, the first twelve digits sum to 126, and 4
// brings that to 130. The same code ending in 5 serves as the invalid one below.
constexpr const char* kValidGTIN = "7893049207584";

// A GTIN with the right check digit whose prefix 140 no range holds.
std::string GTINWithUnknownPrefix() {
  // The weighted sum here is 108, so the digit is 2 and the code 1401234567892. With a correct
  // digit, only the prefix is left to fail.
  return "140123456789" + CalculateGTINCheckDigit("140123456789");
}

// Lets a case name just the product and the taxes of the first item. The note comes along as third
// argument for rules that also depend on the header, the recipient or the totals.
template <typename F>
NoteChange ItemChange(F f) {
  return Note([f](TNFe& n) { f(Item(n).Prod, Item(n).Imposto, n); });
}

// The messages in the tables stop after "[nItem: ", and this adds the number of the clean note's
// only item. Tests that use other item numbers write the line out in full.
std::string Line(const char* message) { return std::string(message) + "1]"; }

// Each entry holds the expected line, a change that must produce it and one that must not; an
// empty second change means the clean note itself. The pairs sit close to the limit where there is
// one, such as municipality 3550307 against 3550308. For the NCM, seven digits between blanks fail
// and "00" passes.
TEST(BusinessRulesItems, RulesOfEveryModelFailAndPassAtTheirBoundaries) {
  ExpectRuleCases(
      MakeCleanNFe,
      {
          {Line("777-Rejeição: Obrigatória a informação do NCM completo [nItem: "),
           ItemChange([](TProd& p, TImposto&, TNFe&) { p.NCM = " 6401100 "; }),
           ItemChange([](TProd& p, TImposto&, TNFe&) { p.NCM = "00"; })},
          {Line("777-Rejeição: Obrigatória a informação do NCM completo [nItem: "),
           ItemChange([](TProd& p, TImposto&, TNFe&) { p.NCM = ""; }),
           ItemChange([](TProd& p, TImposto& t, TNFe&) {
             // An empty NCM is accepted once the item carries a service list code.
             p.NCM = "";
             t.ISSQN.cListServ = "14.01";
           })},
          {Line("856-Rejeição: Campo valor de partida não preenchido para produto GLP [nItem: "),
           ItemChange([](TProd& p, TImposto&, TNFe&) { p.comb.cProdANP = 210203001; }),
           ItemChange([](TProd& p, TImposto&, TNFe&) {
             // This product code makes the item GLP for rules 856, 854, 461 and 855, so the cases
             // for those rules share it.
             p.comb.cProdANP = 210203001;
             // Currency keeps four decimals, so one raw unit is 0.0001, the smallest value that
             // counts as filled in.
             p.comb.vPart = Currency::FromRaw(1);
           })},
          {Line("528-Rejeição: Valor do ICMS difere do produto BC e Alíquota [nItem: "),
           ItemChange([](TProd&, TImposto& t, TNFe& n) {
             // The product is 100 at 18 %, or 18.00. At 18.02 the tax is two cents off and fails,
             // while 18.01 in the passing half is within the tolerance of one cent.
             t.ICMS.vICMS = Currency::FromRaw(180200);
             // The total follows the item, so the only disagreement left is between the item's tax
             // and its own base and rate.
             n.Total.ICMSTot.vICMS = t.ICMS.vICMS;
           }),
           ItemChange([](TProd&, TImposto& t, TNFe& n) {
             t.ICMS.vICMS = Currency::FromRaw(180100);
             n.Total.ICMSTot.vICMS = t.ICMS.vICMS;
           })},
          {Line("528-Rejeição: Valor do ICMS difere do produto BC e Alíquota [nItem: "),
           ItemChange([](TProd&, TImposto& t, TNFe&) {
             // The same rule from below and with a reduced base: 50 at 18 % is 9.00, and 8.98 is
             // two cents short.
             t.ICMS.CST = cst70;
             t.ICMS.vBC = Currency::FromInteger(50);
             t.ICMS.vICMS = Currency::FromRaw(89800);
           }),
           ItemChange([](TProd&, TImposto& t, TNFe& n) {
             // 17.98 is also two cents short, yet it passes on a complementary note that refers to
             // another one.
             t.ICMS.vICMS = Currency::FromRaw(179800);
             n.Ide.finNFe = fnComplementar;
             n.Ide.NFref.New()->refNFe = "35";
           })},
          {Line("625-Rejeição: Inscrição SUFRAMA deve ser informada na venda com isenção para ZFM "
                "[nItem: "),
           ItemChange([](TProd&, TImposto& t, TNFe&) { t.ICMS.motDesICMS = mdiSuframa; }),
           ItemChange([](TProd&, TImposto& t, TNFe& n) {
             // The reason for the exemption stays as in the failing half; what settles the rule is
             // the recipient's SUFRAMA number.
             t.ICMS.motDesICMS = mdiSuframa;
             n.Dest.ISUF = "123";
           })},
          {Line("530-Rejeição: Operação com tributação de ISSQN sem informar a Inscrição "
                "Municipal [nItem: "),
           ItemChange([](TProd&, TImposto& t, TNFe&) { t.ISSQN.vAliq = Currency::FromInteger(5); }),
           ItemChange([](TProd&, TImposto& t, TNFe& n) {
             // A rate alone is enough to make the item one with ISSQN, and so is a municipality
             // alone in the next entry. Either way the issuer needs a municipal registration.
             t.ISSQN.vAliq = Currency::FromInteger(5);
             n.Emit.IM = "95095870";
           })},
          {Line("530-Rejeição: Operação com tributação de ISSQN sem informar a Inscrição "
                "Municipal [nItem: "),
           ItemChange([](TProd&, TImposto& t, TNFe&) { t.ISSQN.cMunFG = 3550308; }), {}},
          {Line("287-Rejeição: Código Município do FG - ISSQN: dígito inválido [nItem: "),
           ItemChange([](TProd&, TImposto& t, TNFe&) { t.ISSQN.cMunFG = 3550307; }),
           ItemChange([](TProd&, TImposto& t, TNFe&) { t.ISSQN.cMunFG = 3550308; })},
          {Line("611-Rejeição: GTIN (cEAN) inválido [nItem: "),
           ItemChange([](TProd& p, TImposto&, TNFe&) { p.cEAN = "7893049207585"; }),
           ItemChange([](TProd& p, TImposto&, TNFe&) { p.cEAN = p.cEANTrib = kValidGTIN; })},
          {Line("882-Rejeição: GTIN (cEAN) com prefixo inválido [nItem: "),
           ItemChange([](TProd& p, TImposto&, TNFe&) { p.cEAN = GTINWithUnknownPrefix(); }),
           ItemChange([](TProd& p, TImposto&, TNFe&) { p.cEAN = kValidGTIN; })},
          {Line("885-Rejeição: GTIN informado, mas não informado o GTIN da unidade tributável "
                "[nItem: "),
           ItemChange([](TProd& p, TImposto&, TNFe&) { p.cEAN = kValidGTIN; }),
           ItemChange([](TProd& p, TImposto&, TNFe&) { p.cEAN = p.cEANTrib = kValidGTIN; })},
          {Line("885-Rejeição: GTIN informado, mas não informado o GTIN da unidade tributável "
                "[nItem: "),
           ItemChange([](TProd& p, TImposto&, TNFe&) {
             // A blank cEANTrib counts as not given, just like the clean note's "SEM GTIN" in the
             // entry before. Rule 612 below accepts the same blank, so a missing code is not
             // reported as an invalid one.
             p.cEAN = kValidGTIN;
             p.cEANTrib = " ";
           }),
           {}},
          {Line("612-Rejeição: GTIN da unidade tributável (cEANTrib) inválido [nItem: "),
           ItemChange([](TProd& p, TImposto&, TNFe&) { p.cEANTrib = "789304920758"; }),
           ItemChange([](TProd& p, TImposto&, TNFe&) { p.cEANTrib = " "; })},
          {Line("884-Rejeição: GTIN da unidade tributável (cEANTrib) com prefixo inválido "
                "[nItem: "),
           ItemChange([](TProd& p, TImposto&, TNFe&) { p.cEANTrib = GTINWithUnknownPrefix(); }),
           ItemChange([](TProd& p, TImposto&, TNFe&) { p.cEANTrib = kValidGTIN; })},
          {Line("886-Rejeição: GTIN da unidade tributável informado, mas não informado o GTIN "
                "[nItem: "),
           ItemChange([](TProd& p, TImposto&, TNFe&) { p.cEANTrib = kValidGTIN; }),
           ItemChange([](TProd& p, TImposto&, TNFe&) { p.cEAN = p.cEANTrib = kValidGTIN; })},
          {Line("889-Rejeição: Obrigatória a informação do GTIN para o produto [nItem: "),
           ItemChange([](TProd& p, TImposto&, TNFe&) { p.cEAN = "  "; }), {}},
          {Line("879-Rejeição: Informado item Produzido em Escala NÃO Relevante e não informado "
                "CNPJ do Fabricante [nItem: "),
           ItemChange([](TProd& p, TImposto&, TNFe&) { p.indEscala = ieNaoRelevante; }),
           ItemChange([](TProd& p, TImposto&, TNFe&) {
             // Production on a non-relevant scale is allowed as long as the manufacturer's CNPJ
             // comes with it.
             p.indEscala = ieNaoRelevante;
             p.CNPJFab = "58716523000119";
           })},
          {Line("489-Rejeição: CNPJFab informado inválido (DV ou zeros) [nItem: "),
           ItemChange([](TProd& p, TImposto&, TNFe&) { p.CNPJFab = "00000000000000"; }),
           ItemChange([](TProd& p, TImposto&, TNFe&) { p.CNPJFab = "58716523000119"; })},
          {Line("854-Rejeição: Unidade Tributável (tag:uTrib) incompatível com produto informado "
                "[nItem: "),
           ItemChange([](TProd& p, TImposto&, TNFe&) { p.comb.cProdANP = 210203001; }),
           ItemChange([](TProd& p, TImposto&, TNFe&) {
             p.comb.cProdANP = 210203001;
             // Lower case passes here and upper case in the gas test further down, so the unit is
             // compared without regard to case. The clean item's "UN" is what fails.
             p.uTrib = "kg";
           })},
          {Line("877-Rejeição: Data de fabricação maior que a data de processamento [nItem: "),
           ItemChange([](TProd& p, TImposto&, TNFe& n) {
             // The clean note is issued exactly at the settings' now, so one minute after dEmi is
             // already later than the processing time.
             p.rastro.New()->dFab = n.Ide.dEmi + Minutes(1);
           }),
           ItemChange([](TProd& p, TImposto&, TNFe& n) {
             TRastroCollectionItem& batch = *p.rastro.New();
             // Made at the very moment of processing is still allowed; only a later time fails.
             batch.dFab = n.Ide.dEmi;
             batch.dVal = n.Ide.dEmi;
           })},
          {Line("870-Rejeição: Data de validade incompatível com data de fabricação [nItem: "),
           ItemChange([](TProd& p, TImposto&, TNFe& n) {
             TRastroCollectionItem& batch = *p.rastro.New();
             // Dates count in days, so this batch expires one day before it was made.
             batch.dFab = n.Ide.dEmi - 10;
             batch.dVal = n.Ide.dEmi - 11;
           }),
           ItemChange([](TProd& p, TImposto&, TNFe& n) {
             TRastroCollectionItem& batch = *p.rastro.New();
             // Expiring on the day of manufacture is the earliest date that passes.
             batch.dFab = n.Ide.dEmi - 10;
             batch.dVal = n.Ide.dEmi - 10;
           })},
          {Line("873-Rejeição: Operação com medicamentos e não informado os campos de "
                "rastreabilidade [nItem: "),
           ItemChange([](TProd& p, TImposto&, TNFe&) { p.med.New()->cProdANVISA = "1234"; }),
           ItemChange([](TProd& p, TImposto&, TNFe&) {
             // A medicine with an ANVISA code needs batch data. This entry and the next two show
             // the ways to satisfy the rule, each against the same failing change; here it is the
             // CFOP.
             p.med.New()->cProdANVISA = "1234";
             p.CFOP = "6922";
           })},
          {Line("873-Rejeição: Operação com medicamentos e não informado os campos de "
                "rastreabilidade [nItem: "),
           ItemChange([](TProd& p, TImposto&, TNFe&) { p.med.New()->cProdANVISA = "1234"; }),
           ItemChange([](TProd& p, TImposto&, TNFe& n) {
             p.med.New()->cProdANVISA = "1234";
             // The second way is the kind of sale, which sits in the note's header and not in the
             // item.
             n.Ide.indPres = pcTeleatendimento;
           })},
          {Line("873-Rejeição: Operação com medicamentos e não informado os campos de "
                "rastreabilidade [nItem: "),
           ItemChange([](TProd& p, TImposto&, TNFe&) { p.med.New()->cProdANVISA = "1234"; }),
           ItemChange([](TProd& p, TImposto&, TNFe&) {
             p.med.New()->cProdANVISA = "1234";
             // The third way is the batch itself. The entry stays empty, so its presence is what
             // counts for this rule.
             p.rastro.New();
           })},
          {Line("461-Rejeição: Informado campos de percentual de GLP e/ou GLGNn e/ou GLGNi para "
                "produto diferente de GLP [nItem: "),
           ItemChange([](TProd& p, TImposto&, TNFe&) { p.comb.pGNi = Currency::FromRaw(1); }),
           ItemChange([](TProd& p, TImposto&, TNFe&) {
             // The failing half gives a share of 0.0001 to an item that is not GLP; with the
             // product code set, a share is allowed.
             p.comb.cProdANP = 210203001;
             p.comb.pGLP = Currency::FromInteger(100);
           })},
          {Line("855-Rejeição: Somatório percentuais de GLP derivado do petróleo, GLGNn e GLGNi "
                "diferente de 100 [nItem: "),
           ItemChange([](TProd& p, TImposto&, TNFe&) {
             // 60 + 30 + 9.9999 makes 99.9999, one raw unit short. Unlike the tax rule above, this
             // sum has no tolerance.
             p.comb.cProdANP = 210203001;
             p.comb.pGLP = Currency::FromInteger(60);
             p.comb.pGNn = Currency::FromInteger(30);
             p.comb.pGNi = Currency::FromRaw(99999);
           }),
           ItemChange([](TProd& p, TImposto&, TNFe&) {
             // The three shares reach exactly 100.
             p.comb.cProdANP = 210203001;
             p.comb.pGLP = Currency::FromInteger(60);
             p.comb.pGNn = Currency::FromInteger(30);
             p.comb.pGNi = Currency::FromInteger(10);
           })},
      });
}

// Starts from the clean NFC-e, which has none of the forbidden groups, so many entries need no
// passing change. A passing change shows only that its own line is absent, not that the value is
// allowed by every rule.
TEST(BusinessRulesItems, RulesOfTheNFCeFailAndPassAtTheirBoundaries) {
  // CFOPs are read by their digits: "5.102" passes as 5102, while "510" and "XXXX" fail. The sign
  // matters differently by group: a value of -0.0001 counts as an IPI group but not as an II
  // group, where only the positive one fails. A CFOP of 3102 triggers the II rule even without any
  // II value.
  ExpectRuleCases(
      MakeCleanNFCe,
      {
          {Line("383-Rejeição: NFC-e Item com CSOSN indevido [nItem: "),
           ItemChange([](TProd&, TImposto& t, TNFe&) { t.ICMS.CSOSN = csosn203; }),
           ItemChange([](TProd&, TImposto& t, TNFe&) { t.ICMS.CSOSN = csosn102; })},
          {Line("383-Rejeição: NFC-e Item com CSOSN indevido [nItem: "),
           ItemChange([](TProd&, TImposto& t, TNFe&) { t.ICMS.CSOSN = csosn101; }),
           ItemChange([](TProd&, TImposto& t, TNFe&) { t.ICMS.CSOSN = csosn500; })},
          {Line("766-Rejeição: NFC-e Item com CST indevido [nItem: "),
           ItemChange([](TProd&, TImposto& t, TNFe&) { t.ICMS.CST = cst30; }),
           ItemChange([](TProd&, TImposto& t, TNFe&) { t.ICMS.CST = cst60; })},
          {Line("725-Rejeição: NFC-e com CFOP inválido [nItem: "),
           ItemChange([](TProd& p, TImposto&, TNFe&) { p.CFOP = "5949"; }),
           ItemChange([](TProd& p, TImposto&, TNFe&) { p.CFOP = "5.102"; })},
          {Line("725-Rejeição: NFC-e com CFOP inválido [nItem: "),
           ItemChange([](TProd& p, TImposto&, TNFe&) { p.CFOP = "510"; }),
           ItemChange([](TProd& p, TImposto&, TNFe&) { p.CFOP = "5405"; })},
          {Line("725-Rejeição: NFC-e com CFOP inválido [nItem: "),
           ItemChange([](TProd& p, TImposto&, TNFe&) { p.CFOP = "XXXX"; }),
           ItemChange([](TProd& p, TImposto&, TNFe&) { p.CFOP = "5933"; })},
          {Line("774-Rejeição: NFC-e com indicador de item não participante do total [nItem: "),
           ItemChange([](TProd& p, TImposto&, TNFe&) { p.IndTot = itNaoSomaTotalNFe; }), {}},
          {Line("736-Rejeição: NFC-e com grupo de Veículos novos [nItem: "),
           ItemChange([](TProd& p, TImposto&, TNFe&) { p.veicProd.chassi = "9BWZZZ377VT004251"; }),
           {}},
          {Line("737-Rejeição: NFC-e com grupo de Medicamentos [nItem: "),
           ItemChange([](TProd& p, TImposto&, TNFe&) { p.med.New(); }), {}},
          {Line("738-Rejeição: NFC-e com grupo de Armamentos [nItem: "),
           ItemChange([](TProd& p, TImposto&, TNFe&) { p.arma.New(); }), {}},
          {Line("348-Rejeição: NFC-e com grupo RECOPI [nItem: "),
           ItemChange([](TProd& p, TImposto&, TNFe&) { p.nRECOPI = "1"; }), {}},
          {Line("740-Rejeição: NFC-e com CST 51-Diferimento [nItem: "),
           ItemChange([](TProd&, TImposto& t, TNFe&) { t.ICMS.CST = cst51; }),
           ItemChange([](TProd&, TImposto& t, TNFe&) { t.ICMS.CST = cst50; })},
          {Line("741-Rejeição: NFC-e com Partilha de ICMS entre UF [nItem: "),
           ItemChange([](TProd&, TImposto& t, TNFe&) { t.ICMS.CST = cstPart90; }),
           ItemChange([](TProd&, TImposto& t, TNFe&) { t.ICMS.CST = cst90; })},
          {Line("742-Rejeição: NFC-e com grupo do IPI [nItem: "),
           ItemChange([](TProd&, TImposto& t, TNFe&) { t.IPI.cEnq = "999"; }), {}},
          {Line("742-Rejeição: NFC-e com grupo do IPI [nItem: "),
           ItemChange([](TProd&, TImposto& t, TNFe&) { t.IPI.vUnid = Currency::FromRaw(-1); }),
           {}},
          {Line("743-Rejeição: NFC-e com grupo do II [nItem: "),
           ItemChange([](TProd&, TImposto& t, TNFe&) { t.II.vIOF = Currency::FromRaw(1); }),
           ItemChange([](TProd&, TImposto& t, TNFe&) { t.II.vIOF = Currency::FromRaw(-1); })},
          {Line("743-Rejeição: NFC-e com grupo do II [nItem: "),
           ItemChange([](TProd& p, TImposto&, TNFe&) { p.CFOP = "3102"; }), {}},
          {Line("746-Rejeição: NFC-e com grupo do PIS-ST [nItem: "),
           ItemChange([](TProd&, TImposto& t, TNFe&) { t.PISST.qBCProd = Currency::FromRaw(1); }),
           {}},
          {Line("749-Rejeição: NFC-e com grupo da COFINS-ST [nItem: "),
           ItemChange([](TProd&, TImposto& t, TNFe&) {
             // A rate of 0.0001 with no other value is already a COFINS-ST group.
             t.COFINSST.pCOFINS = Currency::FromRaw(1);
           }),
           {}},
      });
}

TEST(BusinessRulesItems, NFCeItemRulesAreNotNFeRules) {
  // Three changes, each of which breaks one NFC-e rule in the table above: 383 for the CSOSN, 725
  // for the CFOP and 737 for the medicine.
  const NoteChange change = ItemChange([](TProd& p, TImposto& t, TNFe&) {
    t.ICMS.CSOSN = csosn101;
    p.CFOP = "5949";
    // The entry has no ANVISA code, so the NF-e run does not meet rule 873, whose cases all fill
    // it in.
    p.med.New();
  });
  EXPECT_THAT(FailuresAfter(MakeCleanNFe, change), IsEmpty());
  EXPECT_THAT(FailuresAfter(MakeCleanNFCe, change), SizeIs(3));
}

// The same item goes through both models, so the model alone decides whether the line appears.
TEST(BusinessRulesItems, GasStartingValueIsAnNFeRuleOfLayout4) {
  const NoteChange gas = ItemChange([](TProd& p, TImposto&, TNFe&) {
    p.comb.cProdANP = 210203001;
    // A full share of 100 and the unit KG satisfy rules 855 and 854, which leaves the missing
    // starting value as the only failure.
    p.comb.pGLP = Currency::FromInteger(100);
    p.uTrib = "KG";
  });
  const std::string line = Line("856-Rejeição: Campo valor de partida não preenchido para produto "
                                "GLP [nItem: ");
  EXPECT_THAT(FailuresAfter(MakeCleanNFe, gas), ElementsAre(line));
  EXPECT_THAT(FailuresAfter(MakeCleanNFCe, gas), IsEmpty());
}

TEST(BusinessRulesItems, WithoutGTINOnBothCodesPassesEveryGTINRule) {
  const auto failures = FailuresAfter(MakeCleanNFe, ItemChange([](TProd& p, TImposto&, TNFe&) {
    // The clean item already holds both texts; setting them here keeps the case independent of the
    // fixture.
    p.cEAN = "SEM GTIN";
    p.cEANTrib = "SEM GTIN";
  }));
  EXPECT_THAT(failures, IsEmpty());
}

// Rules 885 and 886 ask for the other code only when one of them is given, so an empty pair gives
// a single line and not three.
TEST(BusinessRulesItems, BothGTINsEmptyFailsOnlyTheMissingGTIN) {
  const auto failures = FailuresAfter(MakeCleanNFe, ItemChange([](TProd& p, TImposto&, TNFe&) {
    p.cEAN = "";
    p.cEANTrib = "";
  }));
  EXPECT_THAT(failures,
              ElementsAre(Line("889-Rejeição: Obrigatória a informação do GTIN para o produto "
                               "[nItem: ")));
}

TEST(BusinessRulesItems, Layout310RunsNoneOfTheProductCodeRules) {
  const auto failures = FailuresAfter(MakeCleanNFe, ItemChange([](TProd& p, TImposto&, TNFe& n) {
    n.infNFe.SetVersao(3.10);
    // In layout 4.00 an NF-e without payments fails rule 769; the empty result shows that 3.10
    // does not ask for them.
    n.pag.Clear();
    // From here on the values are ones that fail in layout 4.00: an empty cEAN, a non-relevant
    // scale without manufacturer, a GLP code without starting value and a batch made after the
    // issue.
    p.cEAN = "";
    p.cEANTrib = "123";
    p.indEscala = ieNaoRelevante;
    p.comb.cProdANP = 210203001;
    p.rastro.New()->dFab = n.Ide.dEmi + 1;
    p.med.New()->cProdANVISA = "1234";
  }));
  EXPECT_THAT(failures, IsEmpty());
}

TEST(BusinessRulesItems, BatchAndMedicineRulesRunPerEntry) {
  const auto failures = FailuresAfter(MakeCleanNFe, ItemChange([](TProd& p, TImposto&, TNFe& n) {
    // A number other than 1 shows that the lines take it from nItem and not from the item's
    // position.
    p.nItem = 4;
    for (int i = 0; i < 2; ++i) {
      TRastroCollectionItem& batch = *p.rastro.New();
      // Made a day after the issue and expiring at the issue, so each batch breaks both date rules
      // at once.
      batch.dFab = n.Ide.dEmi + 1;
      batch.dVal = n.Ide.dEmi;
    }
  }));
  const std::string fabrication =
      "877-Rejeição: Data de fabricação maior que a data de processamento [nItem: 4]";
  const std::string validity =
      "870-Rejeição: Data de validade incompatível com data de fabricação [nItem: 4]";
  // The lines alternate, so both rules run on one batch before the next is looked at, and equal
  // lines are not merged.
  EXPECT_THAT(failures, ElementsAre(fabrication, validity, fabrication, validity));
}

// The first item stays clean and adds no line, so the result also shows that a good item does not
// end the check for those after it.
TEST(BusinessRulesItems, EveryItemIsCheckedWithItsOwnNumber) {
  const auto failures = FailuresAfter(MakeCleanNFe, Note([](TNFe& n) {
    for (int number : {2, 3}) {
      TDetCollectionItem& det = *n.Det.New();
      det.Prod.nItem = number;
      // A new item starts with empty codes, which would add rule 889 to the result.
      det.Prod.cEAN = det.Prod.cEANTrib = "SEM GTIN";
      // Two digits are not enough in themselves: "22" fails here, though "00" passes in the table
      // above.
      det.Prod.NCM = "22";
      // Keeps the new items out of the note's total, so the clean totals still match.
      det.Prod.IndTot = itNaoSomaTotalNFe;
    }
  }));
  EXPECT_THAT(failures,
              ElementsAre("777-Rejeição: Obrigatória a informação do NCM completo [nItem: 2]",
                          "777-Rejeição: Obrigatória a informação do NCM completo [nItem: 3]"));
}

}  // namespace
}  // namespace velnor::test
