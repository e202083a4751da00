// Rules of one model: the NFC-e's and the NF-e's, with the billing rules of
// layout 4.00.

#include "tests/exchange/business_rules_fixture.h"

namespace velnor::test {
namespace {

using ::testing::Contains;
using ::testing::SizeIs;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Makes a consumer note a complete home delivery: the presence indicator, a recipient street,
// which rule 787 asks for, and a named carrier, which rule 786 asks for. Rows that want one of
// these missing call this first and blank the field afterwards; the other way round, the helper
// would fill it in again.
void HomeDelivery(TNFe& n) {
  n.Ide.indPres = pcEntregaDomicilio;
  n.Dest.EnderDest.xLgr = "RUA A";
  // The check digits are right, so the carrier's document adds no failure of its own; ending in 18
  // instead of 19 it would fail rule 542.
  n.Transp.Transporta.CNPJCPF = "58716523000119";
  n.Transp.Transporta.xNome = "TRANSPORTADORA";
  n.Transp.Transporta.UF = "SP";
}

// Each row holds a message, a change to the clean note that has to bring it up and a nearby change
// that must not; {} stands where a row has no passing side. Blanks count as empty in the text
// fields tried here, so a lone space passes rules 718, 729 and 758. The retained ICMS has its
// limit at zero: a raw amount of 1 fails rule 755, while -1 passes.
TEST(BusinessRulesConsumerNote, EachRuleFailsAndPassesAtItsBoundary) {
  // Taken once and copied into the lambdas, so that the offsets in the table count from the same
  // instant. Rule 704 fails at six minutes late and passes at four, which puts its limit between
  // the two.
  const TDateTime now = BusinessRulesNow();
  ExpectRuleCases(
      MakeCleanNFCe,
      {
          {"704-Rejeição: NFC-e com Data-Hora de emissão atrasada",
           Note([now](TNFe& n) { n.Ide.dEmi = now - Minutes(6); }),
           Note([now](TNFe& n) { n.Ide.dEmi = now - Minutes(4); })},
          {"704-Rejeição: NFC-e com Data-Hora de emissão atrasada",
           Note([now](TNFe& n) {
             n.Ide.dEmi = now - Minutes(6);
             // This contingency type gives no relief from the lateness limit: six minutes late
             // still fails.
             n.Ide.tpEmis = teSVCRS;
           }),
           Note([now](TNFe& n) {
             n.Ide.dEmi = now - Minutes(6);
             // Off-line issue lifts the limit, so the six minutes that fail on the other side pass
             // here.
             n.Ide.tpEmis = teOffLine;
             // The 557 row of the identification table fails an off-line note without a
             // justification; this text keeps that rule out of the passing side.
             n.Ide.xJust = "SEM CONEXAO";
           })},
          {"705-Rejeição: NFC-e com data de entrada/saída",
           Note([now](TNFe& n) { n.Ide.dSaiEnt = now; }), {}},
          {"706-Rejeição: NFC-e para operação de entrada",
           Note([](TNFe& n) { n.Ide.tpNF = tnEntrada; }), {}},
          {"707-NFC-e para operação interestadual ou com o exterior",
           Note([](TNFe& n) { n.Ide.idDest = doExterior; }), {}},
          {"709-Rejeição: NFC-e com formato de DANFE inválido",
           Note([](TNFe& n) { n.Ide.tpImp = tiRetrato; }),
           Note([](TNFe& n) { n.Ide.tpImp = tiMsgEletronica; })},
          {"712-Rejeição: NF-e com contingência off-line",
           Note([](TNFe& n) { n.Ide.tpEmis = teOffLine; }),
           Note([](TNFe& n) {
             n.Ide.tpEmis = teOffLine;
             // Both sides are issued off-line and only the emitter's state differs, so the row
             // shows that rule 712 depends on the state.
             n.Emit.EnderEmit.UF = "PR";
           })},
          {"782-Rejeição: NFC-e não é autorizada pelo SCAN",
           Note([](TNFe& n) { n.Ide.tpEmis = teSCAN; }), {}},
          {"783-Rejeição: NFC-e não é autorizada pela SVC",
           Note([](TNFe& n) { n.Ide.tpEmis = teSVCAN; }),
           Note([](TNFe& n) { n.Ide.tpEmis = teSVCSP; })},
          {"715-Rejeição: Rejeição: NFC-e com finalidade inválida",
           Note([](TNFe& n) { n.Ide.finNFe = fnAjuste; }), {}},
          {"716-Rejeição: NFC-e em operação não destinada a consumidor final",
           Note([](TNFe& n) { n.Ide.indFinal = cfNao; }), {}},
          {"717-Rejeição: NFC-e em operação não presencial",
           Note([](TNFe& n) { n.Ide.indPres = pcInternet; }), Note(HomeDelivery)},
          {"785-Rejeição: NFC-e com entrega a domicílio não permitida pela UF",
           Note([](TNFe& n) {
             HomeDelivery(n);
             // No state has this code. The same delivery passes with the clean note's own state,
             // so the failure comes from the state alone.
             n.Emit.EnderEmit.UF = "XX";
           }),
           Note(HomeDelivery)},
          {"708-Rejeição: NFC-e não pode referenciar documento fiscal",
           Note([](TNFe& n) { n.Ide.NFref.New()->refNFe = "35"; }), {}},
          {"718-Rejeição: NFC-e não deve informar IE de Substituto Tributário",
           Note([](TNFe& n) { n.Emit.IEST = "123"; }), Note([](TNFe& n) { n.Emit.IEST = " "; })},
          {"787-Rejeição: NFC-e de entrega a domicílio sem a identificação do destinatário",
           Note([](TNFe& n) {
             HomeDelivery(n);
             // Has to follow the helper, which writes "RUA A" here. A single space counts as no
             // street.
             n.Dest.EnderDest.xLgr = " ";
           }),
           Note([](TNFe& n) {
             HomeDelivery(n);
             n.Dest.EnderDest.xLgr = " ";
             // A street in the delivery place makes up for the blank one of the recipient: rule
             // 787 is content with either.
             n.Entrega.xLgr = "RUA B";
           })},
          {"789-Rejeição: NFC-e para destinatário contribuinte de ICMS",
           Note([](TNFe& n) { n.Dest.indIEDest = inIsento; }), {}},
          {"729-Rejeição: NFC-e com informação da IE do destinatário",
           Note([](TNFe& n) { n.Dest.IE = "112006603110"; }),
           Note([](TNFe& n) { n.Dest.IE = " "; })},
          {"730-Rejeição: NFC-e com Inscrição Suframa",
           Note([](TNFe& n) { n.Dest.ISUF = "123"; }), Note([](TNFe& n) { n.Dest.ISUF = " "; })},
          {"753-Rejeição: NFC-e com Frete",
           Note([](TNFe& n) { n.Transp.modFrete = mfContaEmitente; }),
           Note([](TNFe& n) {
             // Freight is what fails on the other side. Home delivery is the exception that lets a
             // consumer note carry it.
             HomeDelivery(n);
             n.Transp.modFrete = mfContaEmitente;
           })},
          {"754-Rejeição: NFC-e com dados do Transportador",
           Note([](TNFe& n) { n.Transp.Transporta.xMun = "SAO PAULO"; }),
           Note([](TNFe& n) { n.Transp.Transporta.xMun = "  "; })},
          {"786-Rejeição: NFC-e de entrega a domicílio sem dados do Transportador",
           Note([](TNFe& n) {
             HomeDelivery(n);
             // The carrier keeps its document and state, so a missing name alone is enough to fail
             // rule 786.
             n.Transp.Transporta.xNome = " ";
           }),
           Note(HomeDelivery)},
          {"755-Rejeição: NFC-e com dados de Retenção do ICMS no Transporte",
           Note([](TNFe& n) { n.Transp.retTransp.cMunFG = 3550308; }),
           Note([](TNFe& n) { n.Transp.retTransp.CFOP = " "; })},
          {"755-Rejeição: NFC-e com dados de Retenção do ICMS no Transporte",
           Note([](TNFe& n) { n.Transp.retTransp.vICMSRet = Currency::FromRaw(1); }),
           Note([](TNFe& n) { n.Transp.retTransp.vICMSRet = Currency::FromRaw(-1); })},
          {"756-Rejeição: NFC-e com dados do veículo de Transporte",
           Note([](TNFe& n) { n.Transp.veicTransp.RNTC = "123"; }),
           Note([](TNFe& n) { n.Transp.veicTransp.placa = " "; })},
          {"757-Rejeição: NFC-e com dados de Reboque do veículo de Transporte",
           Note([](TNFe& n) { n.Transp.Reboque.New(); }), {}},
          {"758-Rejeição: NFC-e com dados do Vagão de Transporte",
           Note([](TNFe& n) { n.Transp.vagao = "V1"; }),
           Note([](TNFe& n) { n.Transp.vagao = " "; })},
          {"759-Rejeição: NFC-e com dados da Balsa de Transporte",
           Note([](TNFe& n) { n.Transp.balsa = "B1"; }),
           Note([](TNFe& n) { n.Transp.balsa = " "; })},
          {"760-Rejeição: NFC-e com dados de cobrança (Fatura, Duplicata)",
           Note([](TNFe& n) { n.Cobr.Dup.New(); }), Note([](TNFe& n) { n.Cobr.Fat.nFat = " "; })},
          {"760-Rejeição: NFC-e com dados de cobrança (Fatura, Duplicata)",
           Note([](TNFe& n) { n.Cobr.Fat.vLiq = Currency::FromInteger(1); }), {}},
          {"769-Rejeição: NFC-e deve possuir o grupo de Formas de Pagamento",
           Note([](TNFe& n) { n.pag.Clear(); }), {}},
          {"762-Rejeição: NFC-e com dados de compras (Empenho, Pedido, Contrato)",
           Note([](TNFe& n) { n.compra.xCont = "C1"; }),
           Note([](TNFe& n) { n.compra.xPed = " "; })},
          {"763-Rejeição: NFC-e com dados de aquisição de Cana",
           Note([](TNFe& n) { n.cana.deduc.New(); }), Note([](TNFe& n) { n.cana.safra = " "; })},
          {"763-Rejeição: NFC-e com dados de aquisição de Cana",
           Note([](TNFe& n) { n.cana.ref = "03/2026"; }), {}},
      });
}

// Checks how the freight and carrier rules combine. Home delivery excuses the freight, so rule 753
// stays quiet, but it also makes the carrier compulsory, so rule 786 speaks up.
TEST(BusinessRulesConsumerNote, HomeDeliveryWithoutCarrierIsNoFreightButLacksTheCarrier) {
  const auto failures = FailuresAfter(MakeCleanNFCe, Note([](TNFe& n) {
    // Set by hand and not through HomeDelivery, because that helper would fill in the carrier this
    // test needs to be absent.
    n.Ide.indPres = pcEntregaDomicilio;
    // Without a street for the recipient or the delivery place, rule 787 would add a second
    // message.
    n.Dest.EnderDest.xLgr = "RUA A";
    n.Transp.modFrete = mfContaEmitente;
  }));
  // ElementsAre compares the whole list, so a further message, such as 753 for the freight, would
  // fail the test too.
  EXPECT_THAT(failures, ElementsAre("786-Rejeição: NFC-e de entrega a domicílio sem dados do "
                                    "Transportador"));
}

// Built like the consumer note's table. A passing side vouches only for the message of its own
// row: an exit date 29 days back passes rule 505, although rule 506 already fails one minute back.
// The exit date may lie 30 days ahead, and 31 fails rule 504.
TEST(BusinessRulesNFe, EachRuleFailsAndPassesAtItsBoundary) {
  const TDateTime now = BusinessRulesNow();
  ExpectRuleCases(
      MakeCleanNFe,
      {
          {"504-Rejeição: Data de Entrada/Saída posterior ao permitido",
           Note([now](TNFe& n) { n.Ide.dSaiEnt = now + 31; }),
           Note([now](TNFe& n) { n.Ide.dSaiEnt = now + 30; })},
          {"505-Rejeição: Data de Entrada/Saída anterior ao permitido",
           Note([now](TNFe& n) { n.Ide.dSaiEnt = now - 31; }),
           Note([now](TNFe& n) { n.Ide.dSaiEnt = now - 29; })},
          {"506-Rejeição: Data de Saída menor que a Data de Emissão",
           Note([now](TNFe& n) { n.Ide.dSaiEnt = now - Minutes(1); }),
           Note([now](TNFe& n) { n.Ide.dSaiEnt = now; })},
          {"710-Rejeição: NF-e com formato de DANFE inválido",
           Note([](TNFe& n) { n.Ide.tpImp = tiMsgEletronica; }),
           Note([](TNFe& n) { n.Ide.tpImp = tiSimplificado; })},
          {"711-Rejeição: NF-e com contingência off-line",
           Note([](TNFe& n) { n.Ide.tpEmis = teOffLine; }), {}},
          {"254-Rejeição: NF-e complementar não possui NF referenciada",
           Note([](TNFe& n) { n.Ide.finNFe = fnComplementar; }),
           Note([](TNFe& n) {
             n.Ide.finNFe = fnComplementar;
             // Two characters do for a key here, since the row is about a reference being present
             // and not about its form.
             n.Ide.NFref.New()->refNFe = "35";
           })},
          {"255-Rejeição: NF-e complementar possui mais de uma NF referenciada",
           Note([](TNFe& n) {
             n.Ide.finNFe = fnComplementar;
             n.Ide.NFref.New()->refNFe = "35";
             // The second entry is the one too many: a complement refers to exactly one note, so
             // none fails rule 254 and two fail rule 255.
             n.Ide.NFref.New()->refNFe = "36";
           }),
           Note([](TNFe& n) {
             // The same two references pass on a return, so the upper limit of one belongs to
             // complements.
             n.Ide.finNFe = fnDevolucao;
             n.Ide.NFref.New()->refNFe = "35";
             n.Ide.NFref.New()->refNFe = "36";
           })},
          {"269-Rejeição: CNPJ Emitente da NF Complementar difere do CNPJ da NF Referenciada",
           Note([](TNFe& n) {
             n.Ide.finNFe = fnComplementar;
             // Differs from the emitter's CNPJ, which is the one used on the passing side.
             n.Ide.NFref.New()->RefNF.CNPJ = "06929383000163";
           }),
           Note([](TNFe& n) {
             n.Ide.finNFe = fnComplementar;
             n.Ide.NFref.New()->RefNF.CNPJ = "58716523000119";
           })},
          {"269-Rejeição: CNPJ Emitente da NF Complementar difere do CNPJ da NF Referenciada",
           Note([](TNFe& n) {
             n.Ide.finNFe = fnComplementar;
             // The same rule read through the other kind of reference. This is a valid CPF, so it
             // fails for not being the emitter's document and not for its check digits.
             n.Ide.NFref.New()->RefNFP.CNPJCPF = "11144477735";
           }),
           {}},
          {"678-Rejeição: NF referenciada com UF diferente da NF-e complementar",
           Note([](TNFe& n) {
             n.Ide.finNFe = fnComplementar;
             // A reference and not a copy, because the fields set below have to land in the entry
             // that New() added to the note.
             TNFrefCollectionItem& ref = *n.Ide.NFref.New();
             // The number switches the state comparison on. In the next row a RefNFP with state 41
             // but no number passes.
             ref.RefNF.nNF = 10;
             // 41 is Paraná, while the emitter's municipality code starts with 35, São Paulo.
             ref.RefNF.cUF = 41;
           }),
           Note([](TNFe& n) {
             n.Ide.finNFe = fnComplementar;
             TNFrefCollectionItem& ref = *n.Ide.NFref.New();
             ref.RefNF.nNF = 10;
             ref.RefNF.cUF = 35;
           })},
          {"678-Rejeição: NF referenciada com UF diferente da NF-e complementar",
           Note([](TNFe& n) {
             n.Ide.finNFe = fnComplementar;
             // No state code is set beside the number, and the missing code counts as a different
             // state.
             n.Ide.NFref.New()->RefNFP.nNF = 10;
           }),
           Note([](TNFe& n) {
             n.Ide.finNFe = fnComplementar;
             // State 41 would differ from the emitter's, but without a number the reference is not
             // compared.
             n.Ide.NFref.New()->RefNFP.cUF = 41;
           })},
          {"321-Rejeição: NF-e devolução não possui NF referenciada",
           Note([](TNFe& n) { n.Ide.finNFe = fnDevolucao; }), {}},
          {"794-Rejeição: NF-e com indicativo de NFC-e com entrega a domicílio",
           Note([](TNFe& n) { n.Ide.indPres = pcEntregaDomicilio; }), {}},
          {"237-Rejeição: CPF do destinatário inválido",
           Note([](TNFe& n) { n.Dest.CNPJCPF = "11144477736"; }),
           Note([](TNFe& n) { n.Dest.CNPJCPF = " "; })},
          {"721-Rejeição: Operação interestadual deve informar CNPJ ou CPF",
           Note([](TNFe& n) {
             n.Ide.idDest = doInterestadual;
             // An interstate sale needs the recipient's document, and a blank one counts as
             // missing. The passing side keeps the clean note's document and changes only the
             // destination.
             n.Dest.CNPJCPF = " ";
           }),
           Note([](TNFe& n) { n.Ide.idDest = doInterestadual; })},
          {"723-Rejeição: Operação interna com idEstrangeiro informado deve ser para consumidor "
           "final",
           Note([](TNFe& n) {
             n.Dest.idEstrangeiro = "AB123";
             // A foreign identification on an internal sale is accepted only for a final consumer.
             // The passing side leaves this flag as the clean note has it.
             n.Ide.indFinal = cfNao;
           }),
           Note([](TNFe& n) { n.Dest.idEstrangeiro = "AB123"; })},
          {"724-Rejeição: NF-e sem o nome do destinatário",
           Note([](TNFe& n) { n.Dest.xNome = "  "; }), {}},
          {"726-Rejeição: NF-e sem a informação de endereço do destinatário",
           Note([](TNFe& n) { n.Dest.EnderDest.xLgr = ""; }), {}},
          {"509-Rejeição: Informado código de município diferente de \"9999999\" para operação "
           "com o exterior",
           Note([](TNFe& n) { n.Dest.EnderDest.UF = "EX"; }),
           Note([](TNFe& n) {
             n.Dest.EnderDest.UF = "EX";
             // With state EX the municipality has to be this fixed code; the failing side keeps
             // the clean note's code and changes only the state.
             n.Dest.EnderDest.cMun = 9999999;
           })},
          {"727-Rejeição: Operação com Exterior e UF diferente de EX",
           Note([](TNFe& n) { n.Ide.idDest = doExterior; }),
           Note([](TNFe& n) {
             n.Ide.idDest = doExterior;
             n.Dest.EnderDest.UF = "EX";
           })},
          {"771-Rejeição: Operação Interestadual e UF de destino com EX",
           Note([](TNFe& n) {
             n.Ide.idDest = doInterestadual;
             // EX belongs to sales abroad. This row and the 727 row hold the two halves together:
             // abroad requires EX, interstate forbids it.
             n.Dest.EnderDest.UF = "EX";
           }),
           Note([](TNFe& n) {
             n.Ide.idDest = doInterestadual;
             n.Dest.EnderDest.UF = "PR";
           })},
          {"773-Rejeição: Operação Interna e UF de destino difere da UF do emitente - não "
           "presencial",
           Note([](TNFe& n) {
             n.Dest.EnderDest.UF = "PR";
             // The presence indicator decides: the same internal sale to another state passes when
             // the clean note's indicator is kept.
             n.Ide.indPres = pcTeleatendimento;
           }),
           Note([](TNFe& n) { n.Dest.EnderDest.UF = "PR"; })},
          {"790-Rejeição: Operação com Exterior para destinatário Contribuinte de ICMS",
           Note([](TNFe& n) {
             n.Ide.idDest = doExterior;
             // Being a contributor is no fault in itself, as the passing side shows; it fails only
             // together with a destination abroad.
             n.Dest.indIEDest = inContribuinte;
           }),
           Note([](TNFe& n) { n.Dest.indIEDest = inContribuinte; })},
          {"768-Rejeição: NF-e não deve possuir o grupo de Formas de Pagamento",
           Note([](TNFe& n) { n.infNFe.SetVersao(3.10); }),
           Note([](TNFe& n) {
             // Layout 3.10 turns the payment rule round. The clean note's payment group, which
             // 4.00 demands under rule 769, is what rule 768 rejects here.
             n.infNFe.SetVersao(3.10);
             n.pag.Clear();
           })},
          {"769-Rejeição: NF-e deve possuir o grupo de Formas de Pagamento",
           Note([](TNFe& n) { n.pag.Clear(); }), {}},
          {"864-Rejeição: NF-e com indicativo de Operação presencial, fora do estabelecimento e "
           "não informada NF referenciada",
           Note([](TNFe& n) { n.Ide.indPres = pcPresencialForaEstabelecimento; }),
           Note([](TNFe& n) {
             n.Ide.indPres = pcPresencialForaEstabelecimento;
             // Rule 864 starts with layout 4.00, so the same presence without a reference passes
             // under 3.10.
             n.infNFe.SetVersao(3.10);
           })},
          {"868-Rejeição: Grupos Veiculo Transporte e Reboque não devem ser informados",
           Note([](TNFe& n) {
             // The plate is refused only because the sale crosses a state border; on the clean
             // note's internal sale it passes.
             n.Ide.idDest = doInterestadual;
             n.Transp.veicTransp.placa = "ABC1D23";
           }),
           Note([](TNFe& n) { n.Transp.veicTransp.placa = "ABC1D23"; })},
          {"868-Rejeição: Grupos Veiculo Transporte e Reboque não devem ser informados",
           Note([](TNFe& n) {
             n.Ide.idDest = doInterestadual;
             // An empty trailer entry is enough to fail, since its presence counts and not its
             // contents.
             n.Transp.Reboque.New();
           }),
           Note([](TNFe& n) {
             n.Ide.idDest = doInterestadual;
             // A blank state is not vehicle data, so the interstate note passes.
             n.Transp.veicTransp.UF = " ";
           })},
      });
}

// The note's invoice, with instalments due the given days after the issue date.
NoteChange Billing(int vOrig, int vDesc, int vLiq, std::vector<std::pair<int, int>> dueAndValue) {
  // Captures by value, because the returned change runs after Billing has returned and its
  // parameters are gone. An empty list leaves the invoice without instalments.
  return Note([=](TNFe& n) {
    n.Cobr.Fat.nFat = "1";
    n.Cobr.Fat.vOrig = Currency::FromInteger(vOrig);
    n.Cobr.Fat.vDesc = Currency::FromInteger(vDesc);
    n.Cobr.Fat.vLiq = Currency::FromInteger(vLiq);
    int number = 0;
    for (const auto& [days, value] : dueAndValue) {
      TDupCollectionItem& dup = *n.Cobr.Dup.New();
      // Numbers run from "1" in list order, so rule 857 is satisfied unless a test blanks a number
      // afterwards.
      dup.nDup = std::to_string(++number);
      // Cuts the issue time down to midnight before adding the days. Day 0 is thus the day of
      // issue itself and -1 the day before.
      dup.dVenc = DateOf(n.Ide.dEmi) + days;
      dup.vDup = Currency::FromInteger(value);
    }
  });
}

// Amounts are given as original, discount, net. 10 less 11 fails rule 895 with a net of -1, which
// keeps the subtraction right for rule 896; 100 less 10 has to give 90, so 91 fails. For rule 872,
// 50 + 40 falls short of 100 and fails, while 60 + 60 passes. With a net of 0 the sum is held
// against 100 - 10: 89 fails and 90 passes.
TEST(BusinessRulesNFe, BillingRulesFailAndPassAtTheirBoundaries) {
  ExpectRuleCases(
      MakeCleanNFe,
      {
          {"895-Rejeição: Valor do Desconto da Fatura maior que Valor Original da Fatura",
           Billing(10, 11, -1, {}), Billing(11, 11, 0, {})},
          {"896-Rejeição: Valor Liquido da Fatura difere do Valor Original menos o Valor do "
           "Desconto",
           Billing(100, 10, 91, {}), Billing(100, 10, 90, {})},
          {"857-Rejeição: Número da parcela inválido ou não informado",
           [](TNFe& n, BusinessRuleSettings& s) {
             // Runs the shared billing at once on this note; the number can only be changed after
             // this call has added the instalment.
             Billing(100, 0, 100, {{0, 100}})(n, s);
             n.Cobr.Dup.GetItem(0)->nDup = "";
           },
           [](TNFe& n, BusinessRuleSettings& s) {
             Billing(100, 0, 100, {{0, 100}})(n, s);
             // Only an empty number fails rule 857. A single space passes, unlike the blank text
             // fields in the tables above.
             n.Cobr.Dup.GetItem(0)->nDup = " ";
           }},
          // Due on the day of issue passes although it is before the time of issue.
          {"894-Rejeição: Data de vencimento da parcela não informada ou menor que Data de "
           "Emissão",
           Billing(100, 0, 100, {{-1, 100}}), Billing(100, 0, 100, {{0, 100}})},
          {"872-Rejeição: Soma do valor das parcelas difere do Valor Líquido da Fatura",
           Billing(100, 0, 100, {{10, 50}, {20, 40}}), Billing(100, 0, 100, {{10, 60}, {20, 60}})},
          {"872-Rejeição: Soma do valor das parcelas difere do Valor Líquido da Fatura",
           Billing(100, 10, 0, {{10, 89}}), Billing(100, 10, 0, {{10, 90}})},
      });
}

// Uses whole-list comparisons, so both the number of messages and their order are fixed.
TEST(BusinessRulesNFe, InstalmentRulesRunPerInstalmentInOrder) {
  // Due 10, 5 and 20 days after issue: the second is earlier than the first.
  auto failures = FailuresAfter(MakeCleanNFe, Billing(100, 0, 100, {{10, 30}, {5, 30}, {20, 40}}));
  // The third instalment, due on day 20, follows day 5 and passes, and 30 + 30 + 40 meets the net
  // of 100, so one message remains.
  EXPECT_THAT(failures, ElementsAre("867-Rejeição: Data de vencimento da parcela não informada ou "
                                    "menor que a Data de vencimento da parcela anterior"));

  // An instalment without number or date fails all three of its rules, the first
  // date standing in for the issue date.
  failures = FailuresAfter(MakeCleanNFe, [](TNFe& n, BusinessRuleSettings& s) {
    Billing(100, 0, 100, {{0, 50}, {0, 50}})(n, s);
    n.Cobr.Dup.GetItem(0)->nDup = "";
    // A zero date counts as not informed. It also lies before the issue date, which serves as the
    // previous date for the first instalment.
    n.Cobr.Dup.GetItem(0)->dVenc = 0;
  });
  // The second instalment adds nothing: it has its number, is due on the day of issue and comes
  // after the first one's zero date.
  EXPECT_THAT(failures,
              ElementsAre("857-Rejeição: Número da parcela inválido ou não informado",
                          "894-Rejeição: Data de vencimento da parcela não informada ou menor que "
                          "Data de Emissão",
                          "867-Rejeição: Data de vencimento da parcela não informada ou menor que "
                          "a Data de vencimento da parcela anterior"));
}

TEST(BusinessRulesNFe, BillingRulesNeedLayout4AndASaleOrComplement) {
  // Breaks five rules at once: the discount of 20 exceeds 10, the net of 5 is not 10 - 20, the due
  // date lies before the issue date, which fails both 894 and 867, and an instalment of 1 does not
  // cover the net.
  const NoteChange broken = Billing(10, 20, 5, {{-1, 1}});
  for (auto change : std::vector<NoteChange>{
           Note([](TNFe& n) { n.infNFe.SetVersao(3.10); n.pag.Clear(); }),
           Note([](TNFe& n) { n.Ide.finNFe = fnAjuste; }),
           Note([](TNFe& n) {
             n.Ide.finNFe = fnDevolucao;
             // A return without a reference would fail rule 321.
             n.Ide.NFref.New()->refNFe = "35";
             n.pag.GetItem(0)->tPag = fpSemPagamento;
           })}) {
    const auto failures = FailuresAfter(MakeCleanNFe, [&](TNFe& n, BusinessRuleSettings& s) {
      change(n, s);
      broken(n, s);
    });
    // The hyphen ties each code to its place in front of the message text. Rule 857 is not listed,
    // because Billing numbers its instalments.
    for (const char* code : {"895-", "896-", "894-", "867-", "872-"})
      EXPECT_THAT(failures, Not(Contains(HasSubstr(code))));
  }
  // The counterpart to the loop: on the unchanged clean note the same billing brings up five
  // messages, as many as the codes listed above. Without this check the loop would also pass if
  // the billing broke no rule.
  EXPECT_THAT(FailuresAfter(MakeCleanNFe, broken), SizeIs(5));
}

// With only a key given, RefNF and RefNFP stay empty, so the issuer and state comparisons of rules
// 269 and 678 have nothing to work on.
TEST(BusinessRulesNFe, ComplementReferringByKeyOnlyPassesTheReferenceRules) {
  const auto failures = FailuresAfter(MakeCleanNFe, Note([](TNFe& n) {
    n.Ide.finNFe = fnComplementar;
    // A full key of 44 digits. The CNPJ inside it, 06929383000163, is not the emitter's, and still
    // rule 269 stays quiet: it does not look into the key.
    n.Ide.NFref.New()->refNFe = "35180906929383000163550010000000261000010301";
  }));
  EXPECT_THAT(failures, ::testing::IsEmpty());
}

}  // namespace
}  // namespace velnor::test
