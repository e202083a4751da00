// Rules after the items: the interstate destination, the totals against the item
// sums, and the payments.

#include "tests/exchange/business_rules_fixture.h"

namespace velnor::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;

// Currency counts in ten-thousandths, so one hundredth is 100 raw units: Money(165) is raw 16500,
// or 1.65. Amounts finer than a cent cannot be written this way and go through Currency::FromRaw.
Currency Money(std::int64_t hundredths) { return Currency::FromRaw(hundredths * 100); }

// Sets one amount of the item and the matching note total: the passing case.
// The failing case puts one cent into the item only.
struct TotalCase {
  // The whole failure line as the checker words it, code and text together.
  const char* line;
  // Plain function pointers that return a reference, so a case can change the field in place. Only
  // lambdas without captures convert to them, which is what AMOUNT yields.
  Currency& (*item)(TDetCollectionItem&);
  Currency& (*total)(TNFe&);
};

// Turns each pair of accessors into a RuleCase with a failing and a passing change. The lambdas
// capture c by value, so each rule carries its own copy of the pointers and does not lean on the
// loop variable.
void ExpectTotalCases(NoteMaker make, const std::vector<TotalCase>& cases) {
  std::vector<RuleCase> rules;
  for (const TotalCase& c : cases)
    rules.push_back({c.line, Note([c](TNFe& n) { c.item(Item(n)) += Money(1); }),
                     Note([c](TNFe& n) {
                       // Both sides grow by the same cent, so their difference stays what the
                       // clean note had. Using += keeps the fixture's own amounts, and the case
                       // works whether the field starts at zero or not.
                       c.item(Item(n)) += Money(1);
                       c.total(n) += Money(1);
                     })});
  // Runs after the loop, once the whole table is built, with every case starting from the same
  // maker.
  ExpectRuleCases(make, rules);
}

// Expands to a lambda without captures. The auto& parameter lets one macro serve both items and
// notes, since the target pointer type picks the argument. The explicit Currency& return is
// needed: without it the lambda would return a copy and would not convert to the pointers in
// TotalCase.
#define AMOUNT(expression) [](auto& x) -> Currency& { return x.expression; }

// One row per total, with the item field first and the note field second. The names do not always
// agree: vICMSST of the item is summed into vST. The table runs on the NF-e because rules 859 and
// 863 stay silent on the NFC-e, as SomeTotalsAreCheckedOnTheNFeOnly shows. A new total needs a row
// here.
TEST(BusinessRulesTotals, EachTotalEqualsTheSumOfItsItemAmounts) {
  ExpectTotalCases(
      MakeCleanNFe,
      {
          {"531-Rejeição: Total da BC ICMS difere do somatório dos itens",
           AMOUNT(Imposto.ICMS.vBC), AMOUNT(Total.ICMSTot.vBC)},
          {"532-Rejeição: Total do ICMS difere do somatório dos itens",
           AMOUNT(Imposto.ICMS.vICMS), AMOUNT(Total.ICMSTot.vICMS)},
          {"795-Rejeição: Total do ICMS desonerado difere do somatório dos itens",
           AMOUNT(Imposto.ICMS.vICMSDeson), AMOUNT(Total.ICMSTot.vICMSDeson)},
          {"533-Rejeição: Total da BC ICMS-ST difere do somatório dos itens",
           AMOUNT(Imposto.ICMS.vBCST), AMOUNT(Total.ICMSTot.vBCST)},
          {"534-Rejeição: Total do ICMS-ST difere do somatório dos itens",
           AMOUNT(Imposto.ICMS.vICMSST), AMOUNT(Total.ICMSTot.vST)},
          {"564-Rejeição: Total do Produto / Serviço difere do somatório dos itens",
           AMOUNT(Prod.vProd), AMOUNT(Total.ICMSTot.vProd)},
          {"535-Rejeição: Total do Frete difere do somatório dos itens", AMOUNT(Prod.vFrete),
           AMOUNT(Total.ICMSTot.vFrete)},
          {"536-Rejeição: Total do Seguro difere do somatório dos itens", AMOUNT(Prod.vSeg),
           AMOUNT(Total.ICMSTot.vSeg)},
          {"537-Rejeição: Total do Desconto difere do somatório dos itens", AMOUNT(Prod.vDesc),
           AMOUNT(Total.ICMSTot.vDesc)},
          {"601-Rejeição: Total do II difere do somatório dos itens", AMOUNT(Imposto.II.vII),
           AMOUNT(Total.ICMSTot.vII)},
          {"538-Rejeição: Total do IPI difere do somatório dos itens", AMOUNT(Imposto.IPI.vIPI),
           AMOUNT(Total.ICMSTot.vIPI)},
          {"602-Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ICMS",
           AMOUNT(Imposto.PIS.vPIS), AMOUNT(Total.ICMSTot.vPIS)},
          {"603-Rejeição: Total da COFINS difere do somatório dos itens sujeitos ao ICMS",
           AMOUNT(Imposto.COFINS.vCOFINS), AMOUNT(Total.ICMSTot.vCOFINS)},
          {"604-Rejeição: Total do vOutro difere do somatório dos itens", AMOUNT(Prod.vOutro),
           AMOUNT(Total.ICMSTot.vOutro)},
          {"861-Rejeição: Total do FCP difere do somatório dos itens", AMOUNT(Imposto.ICMS.vFCP),
           AMOUNT(Total.ICMSTot.vFCP)},
          {"862-Rejeição: Total do FCP ST difere do somatório dos itens",
           AMOUNT(Imposto.ICMS.vFCPST), AMOUNT(Total.ICMSTot.vFCPST)},
          {"859-Rejeição: Total do FCP retido anteriormente por Substituição Tributária difere "
           "do somatório dos itens",
           AMOUNT(Imposto.ICMS.vFCPSTRet), AMOUNT(Total.ICMSTot.vFCPSTRet)},
          {"863-Rejeição: Total do IPI devolvido difere do somatório dos itens", AMOUNT(vIPIDevol),
           AMOUNT(Total.ICMSTot.vIPIDevol)},
          {"685-Rejeição: Total do Valor Aproximado dos Tributos difere do somatório dos itens",
           AMOUNT(Imposto.vTotTrib), AMOUNT(Total.ICMSTot.vTotTrib)},
      });
}

TEST(BusinessRulesTotals, ServiceItemsHaveTheirOwnPISAndCOFINSSums) {
  // The NCM "00" alone marks the item as a service. Its 1.65 of PIS and 7.60 of COFINS are then
  // compared with Total.ISSQNtot, which this change leaves alone, so 608 and 609 fail.
  const NoteChange service = Note([](TNFe& n) {
    Item(n).Prod.NCM = "00";
    Item(n).Imposto.PIS.vPIS = Money(165);
    Item(n).Imposto.COFINS.vCOFINS = Money(760);
  });
  // Into the service sums, and the goods sums stay zero.
  const auto unpaired = FailuresAfter(MakeCleanNFe, service);
  EXPECT_THAT(unpaired, Contains("608-Rejeição: Total do PIS difere do somatório dos itens "
                                 "sujeitos ao ISSQN"));
  EXPECT_THAT(unpaired, Contains("609-Rejeição: Total da COFINS difere do somatório dos itens "
                                 "sujeitos ao ISSQN"));
  // Matching on the code and its hyphen keeps the check independent of the text that follows. 602
  // and 603 must stay silent: the item left the goods sums, so these are zero like their totals.
  EXPECT_THAT(unpaired, Not(Contains(HasSubstr("602-"))));
  EXPECT_THAT(unpaired, Not(Contains(HasSubstr("603-"))));

  // A service-list code makes a service item whatever its NCM.
  const auto paired = FailuresAfter(MakeCleanNFe, [](TNFe& n, BusinessRuleSettings&) {
    // The NCM is left as the fixture set it, so only the service-list code can move the item to
    // the service sums.
    Item(n).Imposto.ISSQN.cListServ = "14.01";
    Item(n).Imposto.PIS.vPIS = Money(165);
    Item(n).Imposto.COFINS.vCOFINS = Money(760);
    n.Emit.IM = "95095870";
    n.Total.ISSQNtot.vPIS = Money(165);
    n.Total.ISSQNtot.vCOFINS = Money(760);
    // A service's value counts in vNF through vServ, not through the product sum.
    n.Total.ICMSTot.vProd = Currency();
    // The 100.00 that left vProd comes back through vServ, so vNF can stay as it was. Without this
    // line the note total would lose the item's value and rule 610 would fail.
    n.Total.ISSQNtot.vServ = Currency::FromInteger(100);
  });
  EXPECT_THAT(paired, IsEmpty());
}

// The same service item is checked twice. In a normal note its vProd stays out of the sum, so the
// unchanged total no longer matches and 564 fails. With fnAjuste the item is counted again and the
// total fits.
TEST(BusinessRulesTotals, ServiceValueCountsInTheProductSumOnlyForAdjustments) {
  const std::string line = "564-Rejeição: Total do Produto / Serviço difere do somatório dos itens";
  const NoteChange service = Note([](TNFe& n) { Item(n).Prod.NCM = "00"; });
  EXPECT_THAT(FailuresAfter(MakeCleanNFe, service), Contains(line));
  EXPECT_THAT(FailuresAfter(MakeCleanNFe, [&](TNFe& n, BusinessRuleSettings& s) {
                // Applies the first change before adding the purpose, so the two notes differ in
                // finNFe alone.
                service(n, s);
                n.Ide.finNFe = fnAjuste;
              }),
              Not(Contains(line)));
}

// Raw 100 is 0.0100 and raw 90 is 0.0090. A gap of a full cent fails and a gap of nine tenths
// passes; the test does not fix the limit between them. The product total is moved up and the note
// total down, so the tolerance is tried in both directions.
TEST(BusinessRulesTotals, ProductAndNoteTotalsAllowNineTenthsOfACent) {
  ExpectRuleCases(
      MakeCleanNFe,
      {
          {"564-Rejeição: Total do Produto / Serviço difere do somatório dos itens",
           Note([](TNFe& n) { n.Total.ICMSTot.vProd += Currency::FromRaw(100); }),
           Note([](TNFe& n) { n.Total.ICMSTot.vProd += Currency::FromRaw(90); })},
          {"610-Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da "
           "NF.",
           Note([](TNFe& n) { n.Total.ICMSTot.vNF -= Currency::FromRaw(100); }),
           Note([](TNFe& n) { n.Total.ICMSTot.vNF -= Currency::FromRaw(90); })},
      });
}

// Item amounts with their totals, so that only rule 610 can fail.
void AddToItemAndTotal(TNFe& n, Currency& (*item)(TDetCollectionItem&),
                       Currency& (*total)(TNFe&), std::int64_t hundredths) {
  item(Item(n)) += Money(hundredths);
  total(n) += Money(hundredths);
}

// Each component gets its own power of two in cents, so terms that were left out could never
// cancel each other. The smallest, one cent, is still above the nine tenths that rule 610
// tolerates. Keep this property when adding a component: the next free value is 8192.
TEST(BusinessRulesTotals, NoteTotalAddsAndSubtractsTheItemSums) {
  const auto failures = FailuresAfter(MakeCleanNFe, Note([](TNFe& n) {
    AddToItemAndTotal(n, AMOUNT(Imposto.ICMS.vICMSST), AMOUNT(Total.ICMSTot.vST), 1);
    AddToItemAndTotal(n, AMOUNT(Prod.vFrete), AMOUNT(Total.ICMSTot.vFrete), 2);
    AddToItemAndTotal(n, AMOUNT(Prod.vSeg), AMOUNT(Total.ICMSTot.vSeg), 4);
    AddToItemAndTotal(n, AMOUNT(Prod.vOutro), AMOUNT(Total.ICMSTot.vOutro), 8);
    AddToItemAndTotal(n, AMOUNT(Imposto.II.vII), AMOUNT(Total.ICMSTot.vII), 16);
    AddToItemAndTotal(n, AMOUNT(Imposto.IPI.vIPI), AMOUNT(Total.ICMSTot.vIPI), 32);
    AddToItemAndTotal(n, AMOUNT(Imposto.ICMS.vFCPST), AMOUNT(Total.ICMSTot.vFCPST), 64);
    AddToItemAndTotal(n, AMOUNT(vIPIDevol), AMOUNT(Total.ICMSTot.vIPIDevol), 128);
    AddToItemAndTotal(n, AMOUNT(Prod.vDesc), AMOUNT(Total.ICMSTot.vDesc), 256);
    AddToItemAndTotal(n, AMOUNT(Imposto.ICMS.vICMSDeson), AMOUNT(Total.ICMSTot.vICMSDeson), 512);
    // Only the total is set, because vNF takes the service value from Total.ISSQNtot and not from
    // an item sum.
    n.Total.ISSQNtot.vServ = Money(1024);
    Item(n).Imposto.PISST.vPIS = Money(2048);
    // The amount enters vNF only under this indicator; the next test covers the other value. The
    // same holds for indSomaCOFINSST below.
    Item(n).Imposto.PISST.indSomaPISST = ispPISSTCompoe;
    Item(n).Imposto.COFINSST.vCOFINS = Money(4096);
    Item(n).Imposto.COFINSST.indSomaCOFINSST = iscCOFINSSTCompoe;
    // An amount that does not compose vNF.
    Item(n).Imposto.COFINS.vCOFINS = Money(3);
    // Paired with its total so that 603 stays silent, and left out of the sum below. If COFINS did
    // compose vNF, the note would be three cents off and 610 would fail.
    n.Total.ICMSTot.vCOFINS = Money(3);
    // The added terms up to 128 make 255, the two deductions bring it to -513, and 1024, 2048 and
    // 4096 lift it to 6655. The note total therefore grows by 66.55.
    n.Total.ICMSTot.vNF += Money(1 + 2 + 4 + 8 + 16 + 32 + 64 + 128 - 256 - 512 + 1024 + 2048 +
                                 4096);
    // The payment follows the new total, so the empty list expected below does not depend on how
    // payments are compared.
    n.pag.GetItem(0)->vPag = n.Total.ICMSTot.vNF;
  }));
  EXPECT_THAT(failures, IsEmpty());
}

// vNF is not touched, so either cent would put it outside the tolerance of rule 610 if it were
// counted. PISST carries the explicit "does not compose" value, while COFINSST keeps the indicator
// of the clean note.
TEST(BusinessRulesTotals, SubstitutionAmountsOutsideTheirIndicatorDoNotComposeTheTotal) {
  const auto failures = FailuresAfter(MakeCleanNFe, Note([](TNFe& n) {
    Item(n).Imposto.PISST.vPIS = Money(1);
    Item(n).Imposto.PISST.indSomaPISST = ispPISSTNaoCompoe;
    Item(n).Imposto.COFINSST.vCOFINS = Money(1);
  }));
  EXPECT_THAT(failures, IsEmpty());
}

TEST(BusinessRulesTotals, DirectBillingLeavesSubstitutionAndReturnedIPIOutOfTheNoteTotal) {
  const NoteChange billing = Note([](TNFe& n) {
    // These three add 1.00, 0.20 and 0.03 to the items and their totals, but vNF is deliberately
    // not raised by 1.23. The note passes only because direct billing leaves them out; in
    // NoteTotalAddsAndSubtractsTheItemSums the same fields do compose vNF.
    AddToItemAndTotal(n, AMOUNT(Imposto.ICMS.vICMSST), AMOUNT(Total.ICMSTot.vST), 100);
    AddToItemAndTotal(n, AMOUNT(Imposto.ICMS.vFCPST), AMOUNT(Total.ICMSTot.vFCPST), 20);
    AddToItemAndTotal(n, AMOUNT(vIPIDevol), AMOUNT(Total.ICMSTot.vIPIDevol), 3);
    // The mark comes from any item, even one outside the total.
    TDetCollectionItem& vehicle = *n.Det.New();
    vehicle.Prod.nItem = 2;
    vehicle.Prod.NCM = "87032310";
    vehicle.Prod.cEAN = vehicle.Prod.cEANTrib = "SEM GTIN";
    // Keeps the vehicle out of every sum, so it brings only its tpOP mark to the note and the
    // totals need no adjusting.
    vehicle.Prod.IndTot = itNaoSomaTotalNFe;
    vehicle.Prod.veicProd.tpOP = toFaturamentoDireto;
  });
  EXPECT_THAT(FailuresAfter(MakeCleanNFe, billing), IsEmpty());
}

// The note claims 5000.00 while its item sums are unchanged, a gap that would fail 610 on a
// domestic note. The destination, the recipient's foreign address codes and a CFOP starting with 3
// are set together so that the note is a consistent import.
TEST(BusinessRulesTotals, ImportItemExemptsTheNoteTotal) {
  const auto failures = FailuresAfter(MakeCleanNFe, Note([](TNFe& n) {
    n.Ide.idDest = doExterior;
    n.Dest.EnderDest.UF = "EX";
    n.Dest.EnderDest.cMun = 9999999;
    Item(n).Prod.CFOP = "3102";
    n.Total.ICMSTot.vNF = Currency::FromInteger(5000);
    n.pag.GetItem(0)->vPag = n.Total.ICMSTot.vNF;
  }));
  EXPECT_THAT(failures, IsEmpty());
}

// The item's amounts leave the sums while the note keeps its totals, so each total that was not
// zero now differs. Rule 610 fails although vNF still agrees with the other totals, which shows
// that it is checked against the item sums. The list is compared in order.
TEST(BusinessRulesTotals, ItemOutsideTheTotalEntersNoSum) {
  const auto failures = FailuresAfter(MakeCleanNFe, Note([](TNFe& n) {
    Item(n).Prod.IndTot = itNaoSomaTotalNFe;
  }));
  EXPECT_THAT(failures,
              ElementsAre("531-Rejeição: Total da BC ICMS difere do somatório dos itens",
                          "532-Rejeição: Total do ICMS difere do somatório dos itens",
                          "564-Rejeição: Total do Produto / Serviço difere do somatório dos itens",
                          "610-Rejeição: Total da NF difere do somatório dos Valores compõe o "
                          "valor Total da NF."));
}

TEST(BusinessRulesTotals, SomeTotalsAreCheckedOnTheNFeOnly) {
  const NoteChange change = Note([](TNFe& n) {
    Item(n).Imposto.ICMS.vFCPSTRet = Money(1);
    Item(n).vIPIDevol = Money(1);
    // The returned IPI composes vNF and vFCPSTRet does not, so the total rises by one cent and not
    // two. With this, 610 stays silent on both models.
    n.Total.ICMSTot.vNF += Money(1);
    n.pag.GetItem(0)->vPag = n.Total.ICMSTot.vNF;
  });
  EXPECT_THAT(FailuresAfter(MakeCleanNFCe, change), IsEmpty());
  // The two lines are 859 and 863, whose totals were left without the item's cent. The exact count
  // also proves that nothing else fails.
  EXPECT_THAT(FailuresAfter(MakeCleanNFe, change), SizeIs(2));
}

// The first three cases share one failing note, an interstate operation delivered in the issuer's
// own state, and each passing change lifts the rule in a different way.
TEST(BusinessRulesTotals, InterstateOperationToTheIssuersOwnState) {
  const auto interstate = [](TNFe& n) {
    n.Ide.idDest = doInterestadual;
    n.Entrega.UF = "SP";
  };
  const std::string line =
      "772-Rejeição: Operação Interestadual e UF de destino igual à UF do emitente";
  ExpectRuleCases(MakeCleanNFe,
                  {
                      {line, Note(interstate), Note([&](TNFe& n) {
                         interstate(n);
                         n.Entrega.UF = "RJ";
                       })},
                      {line, Note(interstate), Note([&](TNFe& n) {
                         interstate(n);
                         // A recipient with the issuer's own number lifts the rule even though the
                         // delivery state is still SP.
                         n.Dest.CNPJCPF = n.Emit.CNPJCPF;
                       })},
                      {line, Note(interstate), Note([&](TNFe& n) {
                         interstate(n);
                         // Fuel consumed in another state lifts the rule, again with the delivery
                         // in SP.
                         Item(n).Prod.comb.UFcons = "RJ";
                       })},
                      // Fuel for another state is marked from layout 4.00 only.
                      {line, Note([&](TNFe& n) {
                         interstate(n);
                         // The same fuel note as above, but in layout 3.10, where UFcons does not
                         // count and 772 fails. The empty braces below mean that this case has no
                         // passing change.
                         n.infNFe.SetVersao(3.10);
                         Item(n).Prod.comb.UFcons = "RJ";
                       }),
                       {}},
                  });
}

// Replaces the payments of a note by the given list, in hundredths. The change is written each
// time, so leaving out the argument sets it to zero and does not keep an earlier value.
void Pay(TNFe& n, std::initializer_list<std::pair<TpcnFormaPagamento, std::int64_t>> payments,
         std::int64_t change = 0) {
  // Without this the fixture's own payment would stay in the list and be added to the sum.
  n.pag.Clear();
  for (const auto& [form, hundredths] : payments) {
    TpagCollectionItem& payment = *n.pag.New();
    payment.tPag = form;
    payment.vPag = Money(hundredths);
  }
  n.pag.vTroco = Money(change);
}

// The clean NFC-e totals 100.00, so 10000 is the exact payment. Rules 865, 866 and 869 are tried
// in the fixture's layout, 767 in layout 3.10.
TEST(BusinessRulesPayments, EachRuleFailsAndPassesAtItsBoundary) {
  ExpectRuleCases(
      MakeCleanNFCe,
      {
          {"767-Rejeição: NFC-e com somatório dos pagamentos diferente do total da Nota Fiscal",
           Note([](TNFe& n) {
             n.infNFe.SetVersao(3.10);
             Pay(n, {{fpDinheiro, 9000}});
           }),
           Note([](TNFe& n) {
             n.infNFe.SetVersao(3.10);
             Pay(n, {{fpDinheiro, 6000}, {fpCheque, 4000}});
           })},
          {"899-Rejeição: Informado incorretamente o campo meio de pagamento",
           Note([](TNFe& n) { Pay(n, {{fpDinheiro, 10000}, {fpSemPagamento, 0}}); }),
           Note([](TNFe& n) {
             // In layout 3.10 the form fpSemPagamento is accepted. It carries the full 100.00 so
             // that the payments still match the total.
             n.infNFe.SetVersao(3.10);
             Pay(n, {{fpSemPagamento, 10000}});
           })},
          {"865-Rejeição: Total dos pagamentos menor que o total da nota",
           Note([](TNFe& n) { Pay(n, {{fpDinheiro, 9999}}); }),
           Note([](TNFe& n) { Pay(n, {{fpDinheiro, 9999}, {fpCartaoCredito, 1}}); })},
          {"866-Rejeição: Ausência de troco quando o valor dos pagamentos informados for maior "
           "que o total da nota",
           Note([](TNFe& n) { Pay(n, {{fpDinheiro, 10001}}); }),
           Note([](TNFe& n) { Pay(n, {{fpDinheiro, 10001}}, 1); })},
          {"869-Rejeição: Valor do troco incorreto",
           Note([](TNFe& n) { Pay(n, {{fpDinheiro, 10500}}, 400); }),
           Note([](TNFe& n) { Pay(n, {{fpDinheiro, 10500}}, 500); })},
      });
}

TEST(BusinessRulesPayments, ChangeMakesUpTheOverpayment) {
  const auto paid = [](std::int64_t change) {
    // The change is captured by value because the returned lambda runs after paid has ended.
    return Note([change](TNFe& n) {
      // Every amount that depends on the price moves to 45.00 together, with ICMS at 18% of it,
      // 8.10. A field left behind would fail its own total rule and spoil the exact lists below.
      n.Total.ICMSTot.vNF = Money(4500);
      n.Total.ICMSTot.vProd = Money(4500);
      Item(n).Prod.vProd = Money(4500);
      Item(n).Imposto.ICMS.vBC = Money(4500);
      Item(n).Imposto.ICMS.vICMS = Money(810);
      n.Total.ICMSTot.vBC = Money(4500);
      n.Total.ICMSTot.vICMS = Money(810);
      Pay(n, {{fpDinheiro, 5000}}, change);
    });
  };
  EXPECT_THAT(FailuresAfter(MakeCleanNFCe, paid(500)), IsEmpty());
  // 50.00 paid for 45.00 without change gives 866 alone; 869 is not reported on top of it.
  EXPECT_THAT(FailuresAfter(MakeCleanNFCe, paid(0)),
              ElementsAre("866-Rejeição: Ausência de troco quando o valor dos pagamentos "
                          "informados for maior que o total da nota"));
}

// Two entries carry fpSemPagamento, yet 899 appears once. The cash entry covers the total, so no
// other payment rule joins in. Compare 871 in the next test, which is reported for each entry.
TEST(BusinessRulesPayments, WithoutPaymentIsOneLineOnTheNFCeAndNoneOnTheNFe) {
  const NoteChange change = Note([](TNFe& n) {
    Pay(n, {{fpSemPagamento, 0}, {fpDinheiro, 10000}, {fpSemPagamento, 0}});
  });
  EXPECT_THAT(FailuresAfter(MakeCleanNFCe, change),
              ElementsAre("899-Rejeição: Informado incorretamente o campo meio de pagamento"));
  EXPECT_THAT(FailuresAfter(MakeCleanNFe, change), IsEmpty());
}

TEST(BusinessRulesPayments, ReturnNeedsWithoutPaymentOnEveryEntry) {
  const auto returned = [](TNFe& n) {
    n.Ide.finNFe = fnDevolucao;
    n.Ide.NFref.New()->refNFe = "35";
  };
  const std::string line =
      "871-Rejeição: O campo Meio de Pagamento deve ser preenchido com a opção Sem Pagamento";
  EXPECT_THAT(FailuresAfter(MakeCleanNFe, Note([&](TNFe& n) {
                returned(n);
                Pay(n, {{fpDinheiro, 5000}, {fpDinheiro, 5000}});
              })),
              ElementsAre(line, line));
  EXPECT_THAT(FailuresAfter(MakeCleanNFe, Note([&](TNFe& n) {
                returned(n);
                // A single entry of zero is enough for a return: it is not reported as paying less
                // than the note total.
                Pay(n, {{fpSemPagamento, 0}});
              })),
              IsEmpty());
}

// Both notes pay 200.00, twice what the clean note needs, so a payment rule that still ran would
// show. The adjustment yields nothing, and the layout 3.10 NF-e yields only the line against
// having the payment group at all.
TEST(BusinessRulesPayments, AdjustmentAndNFeOfLayout310GetNoPaymentRule) {
  const auto adjustment = FailuresAfter(MakeCleanNFe, Note([](TNFe& n) {
    n.Ide.finNFe = fnAjuste;
    Pay(n, {{fpSemPagamento, 20000}});
  }));
  EXPECT_THAT(adjustment, IsEmpty());
  const auto layout310 = FailuresAfter(MakeCleanNFe, Note([](TNFe& n) {
    n.infNFe.SetVersao(3.10);
    Pay(n, {{fpDinheiro, 20000}});
  }));
  EXPECT_THAT(layout310,
              ElementsAre("768-Rejeição: NF-e não deve possuir o grupo de Formas de Pagamento"));
}

}  // namespace
}  // namespace velnor::test
