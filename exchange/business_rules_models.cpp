// Rules of one model only: the NFC-e's and the NF-e's.

#include <string_view>

#include "exchange/business_rule_table.h"
#include "fiscal/validators/fiscal_rules.h"

namespace velnor::business_rules {

namespace {

// States that refuse NFC-e in offline contingency (712) and home delivery (785).
constexpr std::string_view kStatesRefusingOffline[] = {"SP"};
constexpr std::string_view kStatesRefusingHomeDelivery[] = {"XX"};

// Delivery to the customer's home turns several NFC-e rules around: freight and carrier data,
// refused otherwise, are then allowed or required. The same function serves directly as the
// condition of rule 794, which refuses this presence code on an NF-e.
bool HomeDelivery(const NoteScope& n) { return n.nfe.Ide.indPres == pcEntregaDomicilio; }

// One filled field among plate, state and RNTC is enough; texts of spaces alone do not count. Rule
// 756 for the NFC-e and rule 868 for the NF-e share this test.
bool VehicleGiven(const TTransp& transp) {
  return AnyNotBlank(transp.veicTransp.placa, transp.veicTransp.UF, transp.veicTransp.RNTC);
}

// Each row names something that an NFC-e may not carry or must have. The table runs for every
// layout version, and a note can fail many rows at once; teSCAN with an old issue time, for
// example, gives both 704 and 782.
const Rule<NoteScope> kConsumerNote[] = {
    {"704-Rejeição: NFC-e com Data-Hora de emissão atrasada",
     [](const NoteScope& n) {
       // TDateTime counts days, so minutes are divided by 24 * 60. The limit is already now plus 5
       // minutes, and taking off 10 leaves now minus 5: at 12:00 the limit is 12:05 and the oldest
       // accepted issue time is 11:55. Emission types outside the list, such as teOffLine, are
       // exempt, because those notes may be sent long after issue.
       return n.nfe.Ide.dEmi < n.receiptLimit - 10.0 / (24 * 60) &&
              Among(n.nfe.Ide.tpEmis, {teNormal, teSCAN, teSVCAN, teSVCRS});
     }},
    {"705-Rejeição: NFC-e com data de entrada/saída",
     [](const NoteScope& n) { return n.nfe.Ide.dSaiEnt != 0; }},
    {"706-Rejeição: NFC-e para operação de entrada",
     [](const NoteScope& n) { return n.nfe.Ide.tpNF == tnEntrada; }},
    {"707-NFC-e para operação interestadual ou com o exterior",
     [](const NoteScope& n) { return n.nfe.Ide.idDest != doInterna; }},
    {"709-Rejeição: NFC-e com formato de DANFE inválido",
     [](const NoteScope& n) { return !Among(n.nfe.Ide.tpImp, {tiNFCe, tiMsgEletronica}); }},
    {"712-Rejeição: NF-e com contingência off-line",
     [](const NoteScope& n) {
       return n.nfe.Ide.tpEmis == teOffLine &&
              Listed(n.nfe.Emit.EnderEmit.UF, kStatesRefusingOffline);
     }},
    {"782-Rejeição: NFC-e não é autorizada pelo SCAN",
     [](const NoteScope& n) { return n.nfe.Ide.tpEmis == teSCAN; }},
    {"783-Rejeição: NFC-e não é autorizada pela SVC",
     [](const NoteScope& n) { return Among(n.nfe.Ide.tpEmis, {teSVCAN, teSVCRS}); }},
    {"715-Rejeição: Rejeição: NFC-e com finalidade inválida",
     [](const NoteScope& n) { return n.nfe.Ide.finNFe != fnNormal; }},
    {"716-Rejeição: NFC-e em operação não destinada a consumidor final",
     [](const NoteScope& n) { return n.nfe.Ide.indFinal == cfNao; }},
    {"717-Rejeição: NFC-e em operação não presencial",
     [](const NoteScope& n) {
       // Presence at the shop and home delivery are the two accepted values; the second is then
       // subject to the delivery rules further down.
       return !Among(n.nfe.Ide.indPres, {pcPresencial, pcEntregaDomicilio});
     }},
    {"785-Rejeição: NFC-e com entrega a domicílio não permitida pela UF",
     [](const NoteScope& n) {
       return HomeDelivery(n) && Listed(n.nfe.Emit.EnderEmit.UF, kStatesRefusingHomeDelivery);
     }},
    {"708-Rejeição: NFC-e não pode referenciar documento fiscal",
     [](const NoteScope& n) { return n.nfe.Ide.NFref.Count() > 0; }},
    {"718-Rejeição: NFC-e não deve informar IE de Substituto Tributário",
     [](const NoteScope& n) { return !Blank(n.nfe.Emit.IEST); }},
    {"787-Rejeição: NFC-e de entrega a domicílio sem a identificação do destinatário",
     [](const NoteScope& n) {
       // Either address is enough: the street of the delivery place or that of the recipient. The
       // rule fails only when both are blank.
       return HomeDelivery(n) && Blank(n.nfe.Entrega.xLgr) && Blank(n.nfe.Dest.EnderDest.xLgr);
     }},
    {"789-Rejeição: NFC-e para destinatário contribuinte de ICMS",
     [](const NoteScope& n) { return n.nfe.Dest.indIEDest != inNaoContribuinte; }},
    {"729-Rejeição: NFC-e com informação da IE do destinatário",
     [](const NoteScope& n) { return !Blank(n.nfe.Dest.IE); }},
    {"730-Rejeição: NFC-e com Inscrição Suframa",
     [](const NoteScope& n) { return !Blank(n.nfe.Dest.ISUF); }},
    {"753-Rejeição: NFC-e com Frete",
     [](const NoteScope& n) { return n.nfe.Transp.modFrete != mfSemFrete && !HomeDelivery(n); }},
    {"754-Rejeição: NFC-e com dados do Transportador",
     [](const NoteScope& n) {
       const TTransporta& c = n.nfe.Transp.Transporta;
       // Outside home delivery, any single carrier field is refused. Rule 786 covers the other
       // case, so exactly one of the two can apply to a note.
       return !HomeDelivery(n) && AnyNotBlank(c.CNPJCPF, c.xNome, c.IE, c.xEnder, c.xMun, c.UF);
     }},
    {"786-Rejeição: NFC-e de entrega a domicílio sem dados do Transportador",
     [](const NoteScope& n) {
       const TTransporta& c = n.nfe.Transp.Transporta;
       // A home delivery needs both the carrier's document number and its name; one without the
       // other still fails.
       return HomeDelivery(n) && (Blank(c.CNPJCPF) || Blank(c.xNome));
     }},
    {"755-Rejeição: NFC-e com dados de Retenção do ICMS no Transporte",
     [](const NoteScope& n) {
       const TretTransp& r = n.nfe.Transp.retTransp;
       // The group counts as present through any one field, including the CFOP or the municipality
       // code alone with all amounts at zero.
       return AnyAboveZero(r.vServ, r.vBCRet, r.pICMSRet, r.vICMSRet) || !Blank(r.CFOP) ||
              r.cMunFG > 0;
     }},
    {"756-Rejeição: NFC-e com dados do veículo de Transporte",
     [](const NoteScope& n) { return VehicleGiven(n.nfe.Transp); }},
    {"757-Rejeição: NFC-e com dados de Reboque do veículo de Transporte",
     [](const NoteScope& n) { return n.nfe.Transp.Reboque.Count() > 0; }},
    {"758-Rejeição: NFC-e com dados do Vagão de Transporte",
     [](const NoteScope& n) { return !Blank(n.nfe.Transp.vagao); }},
    {"759-Rejeição: NFC-e com dados da Balsa de Transporte",
     [](const NoteScope& n) { return !Blank(n.nfe.Transp.balsa); }},
    {"760-Rejeição: NFC-e com dados de cobrança (Fatura, Duplicata)",
     [](const NoteScope& n) {
       const TCobr& c = n.nfe.Cobr;
       // Either half of the billing data is enough to fail: an invoice number or amount, or an
       // entry in the instalment list.
       return !Blank(c.Fat.nFat) || AnyAboveZero(c.Fat.vOrig, c.Fat.vDesc, c.Fat.vLiq) ||
              c.Dup.Count() > 0;
     }},
    {"769-Rejeição: NFC-e deve possuir o grupo de Formas de Pagamento",
     [](const NoteScope& n) { return n.nfe.pag.Count() == 0; }},
    {"762-Rejeição: NFC-e com dados de compras (Empenho, Pedido, Contrato)",
     [](const NoteScope& n) {
       return AnyNotBlank(n.nfe.compra.xNEmp, n.nfe.compra.xPed, n.nfe.compra.xCont);
     }},
    {"763-Rejeição: NFC-e com dados de aquisição de Cana",
     [](const NoteScope& n) {
       const TCana& c = n.nfe.cana;
       return AnyNotBlank(c.safra, c.ref) || c.fordia.Count() > 0 || c.deduc.Count() > 0;
     }},
};

// Guards the two rules that look into the referenced document. GetItem(0) is read only after this
// has confirmed a count of 1; notes with no reference or with several are reported by 254 and 255
// instead, so one cause does not give two kinds of message.
bool ComplementWithOneReference(const NoteScope& n) {
  return n.nfe.Ide.finNFe == fnComplementar && n.nfe.Ide.NFref.Count() == 1;
}

// Runs for every NF-e, whatever its layout. The rows that depend on the version test it
// themselves: 768 refuses payment entries below version 400, and 769 requires at least one from
// 400 on.
const Rule<NoteScope> kNFeEveryLayout[] = {
    {"504-Rejeição: Data de Entrada/Saída posterior ao permitido",
     [](const NoteScope& n) { return n.nfe.Ide.dSaiEnt - n.receiptLimit > 30; }},
    {"505-Rejeição: Data de Entrada/Saída anterior ao permitido",
     [](const NoteScope& n) {
       // A zero dSaiEnt means that no date was given. Without the first test, the distance from
       // the limit to zero would be tens of thousands of days and every such note would fail. Rule
       // 504 needs no such test, since zero minus the limit is negative.
       return n.nfe.Ide.dSaiEnt != 0 && n.receiptLimit - n.nfe.Ide.dSaiEnt > 30;
     }},
    {"506-Rejeição: Data de Saída menor que a Data de Emissão",
     [](const NoteScope& n) {
       // The comparison includes the time of day: with issue at 14:00, a departure at 13:59 on the
       // same day fails and one at 14:00 passes.
       return n.nfe.Ide.dSaiEnt != 0 && n.nfe.Ide.dSaiEnt < n.nfe.Ide.dEmi;
     }},
    {"710-Rejeição: NF-e com formato de DANFE inválido",
     [](const NoteScope& n) { return Among(n.nfe.Ide.tpImp, {tiNFCe, tiMsgEletronica}); }},
    {"711-Rejeição: NF-e com contingência off-line",
     [](const NoteScope& n) { return n.nfe.Ide.tpEmis == teOffLine; }},
    {"254-Rejeição: NF-e complementar não possui NF referenciada",
     [](const NoteScope& n) {
       return n.nfe.Ide.finNFe == fnComplementar && n.nfe.Ide.NFref.Count() == 0;
     }},
    {"255-Rejeição: NF-e complementar possui mais de uma NF referenciada",
     [](const NoteScope& n) {
       return n.nfe.Ide.finNFe == fnComplementar && n.nfe.Ide.NFref.Count() > 1;
     }},
    {"269-Rejeição: CNPJ Emitente da NF Complementar difere do CNPJ da NF Referenciada",
     [](const NoteScope& n) {
       if (!ComplementWithOneReference(n)) return false;
       const TNFrefCollectionItem& ref = *n.nfe.Ide.NFref.GetItem(0);
       const std::string& issuer = n.nfe.Emit.CNPJCPF;
       // A reference can hold an ordinary note or a producer's note, and the one not in use has an
       // empty number. Each is compared only when filled; otherwise the empty text would differ
       // from the issuer and fail the rule.
       return (!ref.RefNF.CNPJ.empty() && ref.RefNF.CNPJ != issuer) ||
              (!ref.RefNFP.CNPJCPF.empty() && ref.RefNFP.CNPJCPF != issuer);
     }},
    {"678-Rejeição: NF referenciada com UF diferente da NF-e complementar",
     [](const NoteScope& n) {
       if (!ComplementWithOneReference(n)) return false;
       const TNFrefCollectionItem& ref = *n.nfe.Ide.NFref.GetItem(0);
       // The issuer's state is held as letters and the reference holds a numeric code, so the
       // letters are converted before comparing.
       const int state = GetUFCodeFromAcronym(n.nfe.Emit.EnderEmit.UF);
       // A note number above zero shows which kind of reference is in use. The state code of the
       // unused kind is ignored.
       return (ref.RefNF.nNF > 0 && ref.RefNF.cUF != state) ||
              (ref.RefNFP.nNF > 0 && ref.RefNFP.cUF != state);
     }},
    {"321-Rejeição: NF-e devolução não possui NF referenciada",
     [](const NoteScope& n) {
       return n.nfe.Ide.finNFe == fnDevolucao && n.nfe.Ide.NFref.Count() == 0;
     }},
    {"794-Rejeição: NF-e com indicativo de NFC-e com entrega a domicílio", HomeDelivery},
    {"237-Rejeição: CPF do destinatário inválido",
     [](const NoteScope& n) {
       const std::size_t digits = DigitCount(n.nfe.Dest.CNPJCPF);
       // The digit count decides whether the number is treated as a CPF: 1 to 11 digits are
       // validated as one, while 14 digits, the length of a CNPJ, pass here. No digits at all also
       // passes, since a missing document is the matter of rule 721.
       return digits > 0 && digits <= 11 && !IsValidCPF(n.nfe.Dest.CNPJCPF);
     }},
    {"721-Rejeição: Operação interestadual deve informar CNPJ ou CPF",
     [](const NoteScope& n) {
       return n.nfe.Ide.idDest == doInterestadual && Blank(n.nfe.Dest.CNPJCPF);
     }},
    {"723-Rejeição: Operação interna com idEstrangeiro informado deve ser para consumidor final",
     [](const NoteScope& n) {
       // The foreign identification is accepted on a domestic operation only when the buyer is the
       // final consumer.
       return n.nfe.Ide.idDest == doInterna && !Blank(n.nfe.Dest.idEstrangeiro) &&
              n.nfe.Ide.indFinal != cfConsumidorFinal;
     }},
    {"724-Rejeição: NF-e sem o nome do destinatário",
     [](const NoteScope& n) { return Blank(n.nfe.Dest.xNome); }},
    {"726-Rejeição: NF-e sem a informação de endereço do destinatário",
     [](const NoteScope& n) { return Blank(n.nfe.Dest.EnderDest.xLgr); }},
    {"509-Rejeição: Informado código de município diferente de \"9999999\" para operação com o "
     "exterior",
     [](const NoteScope& n) {
       // The recipient's state "EX" stands for abroad and must go with the reserved municipality
       // code 9999999. The rule goes by the address alone and does not look at idDest.
       return n.nfe.Dest.EnderDest.UF == "EX" && n.nfe.Dest.EnderDest.cMun != kForeignMunicipality;
     }},
    {"727-Rejeição: Operação com Exterior e UF diferente de EX",
     [](const NoteScope& n) {
       // Together with rule 771 this ties the destination type to the address: a foreign operation
       // must have "EX", and an interstate one must not.
       return n.nfe.Ide.idDest == doExterior && n.nfe.Dest.EnderDest.UF != "EX";
     }},
    {"771-Rejeição: Operação Interestadual e UF de destino com EX",
     [](const NoteScope& n) {
       return n.nfe.Ide.idDest == doInterestadual && n.nfe.Dest.EnderDest.UF == "EX";
     }},
    {"773-Rejeição: Operação Interna e UF de destino difere da UF do emitente - não presencial",
     [](const NoteScope& n) {
       // A buyer from another state may appear on a domestic operation if the sale was made in
       // person; with any other presence code the two states must be equal.
       return n.nfe.Ide.idDest == doInterna &&
              n.nfe.Dest.EnderDest.UF != n.nfe.Emit.EnderEmit.UF &&
              n.nfe.Ide.indPres != pcPresencial;
     }},
    {"790-Rejeição: Operação com Exterior para destinatário Contribuinte de ICMS",
     [](const NoteScope& n) {
       return n.nfe.Ide.idDest == doExterior && n.nfe.Dest.indIEDest != inNaoContribuinte;
     }},
    {"768-Rejeição: NF-e não deve possuir o grupo de Formas de Pagamento",
     [](const NoteScope& n) { return !n.Layout4() && n.nfe.pag.Count() > 0; }},
    {"769-Rejeição: NF-e deve possuir o grupo de Formas de Pagamento",
     [](const NoteScope& n) { return n.Layout4() && n.nfe.pag.Count() == 0; }},
};

const Rule<NoteScope> kNFeLayout4[] = {
    {"864-Rejeição: NF-e com indicativo de Operação presencial, fora do estabelecimento e não "
     "informada NF referenciada",
     [](const NoteScope& n) {
       return n.nfe.Ide.indPres == pcPresencialForaEstabelecimento &&
              n.nfe.Ide.NFref.Count() == 0;
     }},
    {"868-Rejeição: Grupos Veiculo Transporte e Reboque não devem ser informados",
     [](const NoteScope& n) {
       // For interstate operations, any vehicle field or any trailer entry is enough to fail. On
       // other operations both groups pass.
       return n.nfe.Ide.idDest == doInterestadual &&
              (VehicleGiven(n.nfe.Transp) || n.nfe.Transp.Reboque.Count() > 0);
     }},
};

// A note without invoice data passes both rows, because its amounts are all zero and 0 equals 0
// minus 0. With an original value of 100.00 and a discount of 10.00, the net value must be exactly
// 90.00.
const Rule<NoteScope> kInvoice[] = {
    {"895-Rejeição: Valor do Desconto da Fatura maior que Valor Original da Fatura",
     [](const NoteScope& n) { return n.nfe.Cobr.Fat.vOrig < n.nfe.Cobr.Fat.vDesc; }},
    {"896-Rejeição: Valor Liquido da Fatura difere do Valor Original menos o Valor do Desconto",
     [](const NoteScope& n) {
       const TFat& f = n.nfe.Cobr.Fat;
       return f.vLiq != f.vOrig - f.vDesc;
     }},
};

// A due date that was not given is zero and so lies before any issue date, which is how the rows
// catch a missing date without a separate test. The issue date is taken without its time, so an
// instalment due on the day of issue passes.
const Rule<InstalmentScope> kInstalment[] = {
    {"857-Rejeição: Número da parcela inválido ou não informado",
     [](const InstalmentScope& i) { return i.dup.nDup.empty(); }},
    {"894-Rejeição: Data de vencimento da parcela não informada ou menor que Data de Emissão",
     [](const InstalmentScope& i) { return i.dup.dVenc < DateOf(i.note.nfe.Ide.dEmi); }},
    {"867-Rejeição: Data de vencimento da parcela não informada ou menor que a Data de "
     "vencimento da parcela anterior",
     [](const InstalmentScope& i) { return i.dup.dVenc < i.previousDue; }},
};

const Rule<NoteScope> kInstalmentsTotal[] = {
    {"872-Rejeição: Soma do valor das parcelas difere do Valor Líquido da Fatura",
     [](const NoteScope& n) {
       const TCobr& c = n.nfe.Cobr;
       // Without instalments there is nothing to add up. The sum would be zero and every invoice
       // with a positive value would fail.
       if (c.Dup.Count() == 0) return false;
       Currency sum;
       for (const TDupCollectionItem* dup : c.Dup)
         if (dup != nullptr) sum += dup->vDup;
       // Only a sum below the invoice value fails; a higher one passes. When no net value is
       // given, the original value less the discount takes its place: with 100.00, a discount of
       // 10.00 and no net value, instalments of 45.00 and 44.00 make 89.00 and fail against 90.00.
       return AboveZero(c.Fat.vLiq) ? sum < c.Fat.vLiq : sum < c.Fat.vOrig - c.Fat.vDesc;
     }},
};

// Takes the invoice first, then each instalment, then their sum, so the messages keep that order.
// The instalment messages carry no number, and two bad instalments can therefore give the same
// line twice.
void CheckBilling(const NoteScope& note, FailureList& failures) {
  RunRules(kInvoice, note, failures);
  // The first instalment has no predecessor, so it is measured against the issue date. One due
  // before that date fails both 894 and 867.
  TDateTime previousDue = DateOf(note.nfe.Ide.dEmi);
  for (const TDupCollectionItem* dup : note.nfe.Cobr.Dup) {
    if (dup == nullptr) continue;
    RunRules(kInstalment, InstalmentScope{note, *dup, previousDue}, failures);
    // The date moves on even when the instalment failed, so each one is compared with its direct
    // neighbour. With due dates on days 10, 5 and 7, the second fails and the third passes, since
    // 7 is after 5. The list order therefore matters.
    previousDue = dup->dVenc;
  }
  RunRules(kInstalmentsTotal, note, failures);
}

}  // namespace

void CheckConsumerNoteRules(const NoteScope& note, FailureList& failures) {
  RunRules(kConsumerNote, note, failures);
}

// Version 310 notes get the common table only. From 400 on, the additional rows run after it.
void CheckNFeRules(const NoteScope& note, FailureList& failures) {
  RunRules(kNFeEveryLayout, note, failures);
  if (!note.Layout4()) return;
  RunRules(kNFeLayout4, note, failures);
  // Billing is examined for normal and complementary notes alone. A note with another purpose,
  // such as a return, may hold invoice data that goes unchecked here.
  if (Among(note.nfe.Ide.finNFe, {fnNormal, fnComplementar})) CheckBilling(note, failures);
}

}  // namespace velnor::business_rules
