// Rules after the items: the interstate destination, the note's totals against
// the item sums, and the payments.

#include "exchange/business_rule_table.h"
#include "fiscal/codes/math_utils.h"

namespace velnor::business_rules {

namespace {

// Returns a reference into the note, so it stays valid only as long as the note does.
const TICMSTot& Totals(const NoteScope& n) { return n.nfe.Total.ICMSTot; }
// Limits 862, 859 and 863 to model 55; a model 65 note is not checked for those three totals.
bool NFe(const NoteScope& n) { return n.nfe.Ide.modelo == 55; }

bool WithinTolerance(Currency a, Currency b, double tolerance) {
  return CompareWithTolerance(a.ToDouble(), b.ToDouble(), tolerance) == 0;
}

// What vNF should be from the item sums; direct billing leaves out the
// substitution amounts and the returned IPI.
Currency ExpectedNoteTotal(const NoteScope& n) {
  // Example: products 100, freight 10, substitution ICMS 8, discount 5. The sum is 110, then 118,
  // and 113 after the discount. Under direct billing the 8 is left out and the result is 105.
  const ItemSums& s = n.sums;
  // The services amount is taken from the note's own ISSQN total, while the other terms are item
  // sums. PIS and COFINS substitution are added whether or not billing is direct.
  Currency total = s.vProd + s.vFrete + s.vSeg + s.vOutro + s.vII + s.vIPI +
                   n.nfe.Total.ISSQNtot.vServ + s.vPISST + s.vCOFINSST;
  if (!n.marks.directBilling) total += s.vICMSST + s.vFCPST + s.vIPIDevol;
  // Discount and relieved ICMS are the only amounts taken off, and they come off under direct
  // billing too.
  return total - (s.vDesc + s.vICMSDeson);
}

const Rule<NoteScope> kInterstateDestination[] = {
    {"772-Rejeição: Operação Interestadual e UF de destino igual à UF do emitente",
     [](const NoteScope& n) {
       const std::string& issuerState = n.nfe.Emit.EnderEmit.UF;
       // All the conditions must hold together. The rule stays silent if the goods are delivered
       // in another state, if no delivery UF is given, or if issuer and recipient share the same
       // document, as in a transfer between own branches.
       return !n.marks.fuelForAnotherState && n.nfe.Ide.idDest == doInterestadual &&
              n.nfe.Dest.EnderDest.UF == issuerState && n.nfe.Dest.CNPJCPF != n.nfe.Emit.CNPJCPF &&
              n.nfe.Entrega.UF == issuerState;
     }},
};

// The sums in n.sums must be complete before this table runs, since the rules only compare.
// Comparisons are exact except for 564 and 610, which allow for rounding. PIS and COFINS are
// split: the goods part is held against ICMSTot, the services part against ISSQNtot.
const Rule<NoteScope> kTotals[] = {
    {"531-Rejeição: Total da BC ICMS difere do somatório dos itens",
     [](const NoteScope& n) { return n.sums.vBC != Totals(n).vBC; }},
    {"532-Rejeição: Total do ICMS difere do somatório dos itens",
     [](const NoteScope& n) { return n.sums.vICMS != Totals(n).vICMS; }},
    {"795-Rejeição: Total do ICMS desonerado difere do somatório dos itens",
     [](const NoteScope& n) { return n.sums.vICMSDeson != Totals(n).vICMSDeson; }},
    {"533-Rejeição: Total da BC ICMS-ST difere do somatório dos itens",
     [](const NoteScope& n) { return n.sums.vBCST != Totals(n).vBCST; }},
    {"534-Rejeição: Total do ICMS-ST difere do somatório dos itens",
     [](const NoteScope& n) { return n.sums.vICMSST != Totals(n).vST; }},
    {"564-Rejeição: Total do Produto / Serviço difere do somatório dos itens",
     [](const NoteScope& n) { return !WithinTolerance(n.sums.vProd, Totals(n).vProd, 0.009); }},
    {"535-Rejeição: Total do Frete difere do somatório dos itens",
     [](const NoteScope& n) { return n.sums.vFrete != Totals(n).vFrete; }},
    {"536-Rejeição: Total do Seguro difere do somatório dos itens",
     [](const NoteScope& n) { return n.sums.vSeg != Totals(n).vSeg; }},
    {"537-Rejeição: Total do Desconto difere do somatório dos itens",
     [](const NoteScope& n) { return n.sums.vDesc != Totals(n).vDesc; }},
    {"601-Rejeição: Total do II difere do somatório dos itens",
     [](const NoteScope& n) { return n.sums.vII != Totals(n).vII; }},
    {"538-Rejeição: Total do IPI difere do somatório dos itens",
     [](const NoteScope& n) { return n.sums.vIPI != Totals(n).vIPI; }},
    {"602-Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ICMS",
     [](const NoteScope& n) { return n.sums.vPISGoods != Totals(n).vPIS; }},
    {"603-Rejeição: Total da COFINS difere do somatório dos itens sujeitos ao ICMS",
     [](const NoteScope& n) { return n.sums.vCOFINSGoods != Totals(n).vCOFINS; }},
    {"604-Rejeição: Total do vOutro difere do somatório dos itens",
     [](const NoteScope& n) { return n.sums.vOutro != Totals(n).vOutro; }},
    {"608-Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ISSQN",
     [](const NoteScope& n) { return n.sums.vPISServices != n.nfe.Total.ISSQNtot.vPIS; }},
    {"609-Rejeição: Total da COFINS difere do somatório dos itens sujeitos ao ISSQN",
     [](const NoteScope& n) { return n.sums.vCOFINSServices != n.nfe.Total.ISSQNtot.vCOFINS; }},
    {"861-Rejeição: Total do FCP difere do somatório dos itens",
     [](const NoteScope& n) { return n.sums.vFCP != Totals(n).vFCP; }},
    {"862-Rejeição: Total do FCP ST difere do somatório dos itens",
     [](const NoteScope& n) { return NFe(n) && n.sums.vFCPST != Totals(n).vFCPST; }},
    {"859-Rejeição: Total do FCP retido anteriormente por Substituição Tributária difere do "
     "somatório dos itens",
     [](const NoteScope& n) { return NFe(n) && n.sums.vFCPSTRet != Totals(n).vFCPSTRet; }},
    {"863-Rejeição: Total do IPI devolvido difere do somatório dos itens",
     [](const NoteScope& n) { return NFe(n) && n.sums.vIPIDevol != Totals(n).vIPIDevol; }},
    {"610-Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF.",
     [](const NoteScope& n) {
       // Import notes are exempt from the check of the grand total, though their separate totals
       // are still compared by the other rules.
       return !n.marks.import && !WithinTolerance(Totals(n).vNF, ExpectedNoteTotal(n), 0.009);
     }},
    {"685-Rejeição: Total do Valor Aproximado dos Tributos difere do somatório dos itens",
     [](const NoteScope& n) { return n.sums.vTotTrib != Totals(n).vTotTrib; }},
};

// Adds up what was handed over, with the change not deducted; 869 subtracts it itself. An empty
// list gives zero, so 865 fires for a consumer note with a positive total and no payments.
Currency PaymentSum(const TpagCollection& payments) {
  Currency sum;
  for (const TpagCollectionItem* payment : payments)
    if (payment != nullptr) sum += payment->vPag;
  return sum;
}

bool ConsumerNote(const NoteScope& n) { return n.nfe.Ide.modelo == 65; }
// Layout 4.00 or above, purpose normal or complementary.
bool PaidSale(const NoteScope& n) {
  // Returns are excluded here and handled by kReturnPayment, so the two sets of payment rules
  // never apply to the same note.
  return n.Layout4() && Among(n.nfe.Ide.finNFe, {fnNormal, fnComplementar});
}

// Example for a layout 4 note of 100: payments of 120 without change break 866, change of 20
// passes, and change of 15 breaks 869 because 120 - 15 is 105. Payments of 90 break 865 on a
// consumer note.
const Rule<NoteScope> kPayments[] = {
    {"767-Rejeição: NFC-e com somatório dos pagamentos diferente do total da Nota Fiscal",
     [](const NoteScope& n) {
       // Below layout 4 the payments must equal the total exactly. From layout 4 on, 865, 866 and
       // 869 take over and allow for change.
       return ConsumerNote(n) && !n.Layout4() && PaymentSum(n.nfe.pag) != Totals(n).vNF;
     }},
    {"899-Rejeição: Informado incorretamente o campo meio de pagamento",
     [](const NoteScope& n) {
       // Both conditions are needed: a model 55 note may state that there is no payment, a
       // consumer sale may not.
       if (!PaidSale(n) || !ConsumerNote(n)) return false;
       // One entry marked as without payment is enough, even when other entries carry real
       // amounts.
       for (const TpagCollectionItem* payment : n.nfe.pag)
         if (payment != nullptr && payment->tPag == fpSemPagamento) return true;
       return false;
     }},
    {"865-Rejeição: Total dos pagamentos menor que o total da nota",
     [](const NoteScope& n) {
       // Strictly less, so paying the exact amount passes. Overpayment is left to 866 and 869.
       return PaidSale(n) && ConsumerNote(n) && Totals(n).vNF > PaymentSum(n.nfe.pag);
     }},
    {"866-Rejeição: Ausência de troco quando o valor dos pagamentos informados for maior que o "
     "total da nota",
     [](const NoteScope& n) {
       // Not limited to consumer notes: a model 55 sale with excess payment needs change as well.
       return PaidSale(n) && n.nfe.pag.vTroco == Currency() &&
              PaymentSum(n.nfe.pag) > Totals(n).vNF;
     }},
    {"869-Rejeição: Valor do troco incorreto",
     [](const NoteScope& n) {
       // Runs only when change is given; with zero change, 865 and 866 cover the mismatch. A
       // consumer note can break 865 and 869 together: 90 paid with change of 5 on a total of 100
       // does both.
       return PaidSale(n) && AboveZero(n.nfe.pag.vTroco) &&
              Totals(n).vNF != PaymentSum(n.nfe.pag) - n.nfe.pag.vTroco;
     }},
};

using PaymentScope = EntryScope<TpagCollectionItem>;

// Judges one payment entry at a time, so a return with three wrong entries is tested, and can
// fail, three times.
const Rule<PaymentScope> kReturnPayment[] = {
    {"871-Rejeição: O campo Meio de Pagamento deve ser preenchido com a opção Sem Pagamento",
     [](const PaymentScope& p) { return p.entry.tPag != fpSemPagamento; }},
};

}  // namespace

// Must run after the items have been gone through, because the rules read sums and marks gathered
// from them.
void CheckTotalsAndPayments(const NoteScope& note, FailureList& failures) {
  RunRules(kInterstateDestination, note, failures);
  RunRules(kTotals, note, failures);
  RunRules(kPayments, note, failures);
  // Only returns from layout 4 on are tested entry by entry. A return with an empty payment list
  // raises nothing here.
  if (note.Layout4() && note.nfe.Ide.finNFe == fnDevolucao)
    for (const TpagCollectionItem* payment : note.nfe.pag)
      if (payment != nullptr) RunRules(kReturnPayment, PaymentScope{note, *payment}, failures);
}

}  // namespace velnor::business_rules
