// The check as a whole: result text, order of the tables, notes of other models
// and notes with nothing in them.

#include "tests/exchange/business_rules_fixture.h"

namespace velnor::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(BusinessRules, CleanNotesPassEveryRule) {
  EXPECT_THAT(FailuresAfter(MakeCleanNFe, {}), IsEmpty());
  EXPECT_THAT(FailuresAfter(MakeCleanNFCe, {}), IsEmpty());
  EXPECT_EQ(CheckBusinessRules(*MakeCleanNFe(), CleanSettings()), "");
}

TEST(BusinessRules, TextNamesTheNoteAndEndsEveryLineWithCrLf) {
  // Layout 3.00 without payments and a numeric code equal to the number.
  auto nfe = MakeCleanNFe();
  nfe->infNFe.SetVersao(3.00);
  nfe->pag.Clear();
  nfe->Ide.cNF = 123;
  EXPECT_EQ(CheckBusinessRules(*nfe, CleanSettings()),
            "Erro(s) nas Regras de negócios da nota: 123\r\n"
            "701-Rejeição: Versão inválida\r\n"
            "897-Rejeição: Código numérico em formato inválido \r\n");
}

TEST(BusinessRules, TablesRunInOrderAndEveryRuleRuns) {
  // One failure from each stage: identification, NF-e rules, authorised reader,
  // item, the rule after the items, totals and payments.
  const auto failures = FailuresAfter(MakeCleanNFe, Note([](TNFe& nfe) {
    nfe.Ide.idDest = doInterestadual;
    nfe.Entrega.UF = "SP";
    nfe.Dest.EnderDest.xLgr = "";
    nfe.autXML.New()->CNPJCPF = "11144477736";
    Item(nfe).Prod.NCM = "6401";
    nfe.Total.ICMSTot.vTotTrib = Currency::FromInteger(1);
    nfe.pag.GetItem(0)->vPag = Currency::FromInteger(120);
    nfe.Emit.CNPJCPF = "58716523000118";
  }));
  EXPECT_THAT(failures,
              ElementsAre("207-Rejeição: CNPJ do emitente inválido",
                          "726-Rejeição: NF-e sem a informação de endereço do destinatário",
                          "325-Rejeição: CPF autorizado para download inválido",
                          "777-Rejeição: Obrigatória a informação do NCM completo [nItem: 1]",
                          "772-Rejeição: Operação Interestadual e UF de destino igual à UF do "
                          "emitente",
                          "685-Rejeição: Total do Valor Aproximado dos Tributos difere do "
                          "somatório dos itens",
                          "866-Rejeição: Ausência de troco quando o valor dos pagamentos "
                          "informados for maior que o total da nota"));
}

TEST(BusinessRules, ItemLinesCarryTheItemNumber) {
  const auto failures = FailuresAfter(MakeCleanNFe, Note([](TNFe& nfe) {
    Item(nfe).Prod.nItem = 7;
    Item(nfe).Prod.NCM = "";
  }));
  EXPECT_THAT(failures, ElementsAre("777-Rejeição: Obrigatória a informação do NCM completo "
                                    "[nItem: 7]"));
}

TEST(BusinessRules, NoteOfAnotherModelGetsNeitherModelTable) {
  // Each change would break a rule of the NFC-e table or of the NF-e table.
  const auto failures = FailuresAfter(MakeCleanNFe, Note([](TNFe& nfe) {
    nfe.Ide.modelo = 57;
    nfe.Ide.dSaiEnt = nfe.Ide.dEmi - 1;
    nfe.Ide.tpImp = tiRetrato;
    nfe.Dest.xNome = "";
    nfe.Ide.finNFe = fnComplementar;
  }));
  EXPECT_THAT(failures, IsEmpty());
}

TEST(BusinessRules, EmptyNotesRunWithoutException) {
  TNFe empty;
  std::string text;
  EXPECT_NO_THROW(text = CheckBusinessRules(empty, BusinessRuleSettings{}));
  EXPECT_TRUE(text.starts_with("Erro(s) nas Regras de negócios da nota: 0\r\n701-Rejeição"));

  // Lists emptied on an otherwise valid note: only the rules that need them fail.
  auto nfe = MakeCleanNFe();
  nfe->Det.Clear();
  nfe->pag.Clear();
  nfe->Total.ICMSTot = TICMSTot();
  EXPECT_THAT(FindBusinessRuleFailures(*nfe, CleanSettings()),
              ElementsAre("769-Rejeição: NF-e deve possuir o grupo de Formas de Pagamento"));
}

TEST(BusinessRules, MissingKeyFieldTestCountsAsMatching) {
  BusinessRuleSettings settings = CleanSettings();
  settings.accessKeyFieldsMatch = nullptr;
  EXPECT_THAT(FindBusinessRuleFailures(*MakeCleanNFe(), settings), IsEmpty());
}

}  // namespace
}  // namespace velnor::test
