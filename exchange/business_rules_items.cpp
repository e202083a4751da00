// Rules of each item, and the item sums and marks the totals rules read.

#include <string>
#include <string_view>

#include "exchange/business_rule_table.h"
#include "fiscal/codes/math_utils.h"
#include "fiscal/validators/fiscal_rules.h"

namespace velnor::business_rules {

namespace {

constexpr std::int32_t kLiquefiedPetroleumGas = 210203001;
constexpr std::string_view kWithoutGTIN = "SEM GTIN";

// The CFOP an NFC-e item may carry, matched as whole codes.
constexpr std::string_view kConsumerNoteCFOPs[] = {"5101", "5102", "5103", "5104", "5115",
                                                   "5405", "5656", "5667", "5933"};
// Medicine operations that need no batch traceability.
constexpr std::string_view kCFOPsWithoutTraceability[] = {"5922", "6922", "5118", "6118",
                                                          "5119", "6119", "5120", "6120"};

// An item is a service when its NCM is just "00" or when it names a service list code; either is
// enough. The answer is used twice: it frees the item from the full NCM rule, and it sends the
// item's PIS and COFINS to the service sums in AddToSums.
bool ServiceItem(const TDetCollectionItem& det) {
  return velnor::text::TrimView(det.Prod.NCM) == "00" || !Blank(det.Imposto.ISSQN.cListServ);
}

// The literal "SEM GTIN" is a declaration that there is no code, so it does not count as given and
// the check digit and prefix rules pass over it. GTINMissing treats it like a blank, which lets
// rules 885 and 886 compare the two codes of an item.
bool GTINGiven(const std::string& code) { return !Blank(code) && code != kWithoutGTIN; }
bool GTINMissing(const std::string& code) {
  const std::string_view trimmed = velnor::text::TrimView(code);
  return trimmed.empty() || trimmed == kWithoutGTIN;
}

// This one product code switches several rules: the starting value and the KG unit are demanded
// for it, its shares must add up to 100, and other products may not carry shares at all.
bool LiquefiedGas(const TProd& prod) { return prod.comb.cProdANP == kLiquefiedPetroleumGas; }

const TProd& Prod(const ItemScope& i) { return i.det.Prod; }
const TICMS& ICMS(const ItemScope& i) { return i.det.Imposto.ICMS; }

const Rule<ItemScope> kEveryItem[] = {
    {"777-Rejeição: Obrigatória a informação do NCM completo [nItem: ",
     [](const ItemScope& i) {
       // Only the trimmed length is tested: "0101" fails with 4 characters, while any 8 characters
       // pass. Services are let through first because their NCM may be just "00".
       return !ServiceItem(i.det) && velnor::text::TrimView(Prod(i).NCM).size() < 8;
     }},
};

// Runs for model 65 alone. The rows are independent, so one item can give several lines: cst51
// stands in the list of rule 766 and is also tested by rule 740, and therefore adds both messages.
const Rule<ItemScope> kConsumerNoteItem[] = {
    {"383-Rejeição: NFC-e Item com CSOSN indevido [nItem: ",
     [](const ItemScope& i) {
       return Among(ICMS(i).CSOSN, {csosn101, csosn201, csosn202, csosn203});
     }},
    {"766-Rejeição: NFC-e Item com CST indevido [nItem: ",
     [](const ItemScope& i) { return Among(ICMS(i).CST, {cst10, cst30, cst50, cst51, cst70}); }},
    {"725-Rejeição: NFC-e com CFOP inválido [nItem: ",
     [](const ItemScope& i) { return !Listed(KeepDigitsOnly(Prod(i).CFOP), kConsumerNoteCFOPs); }},
    {"774-Rejeição: NFC-e com indicador de item não participante do total [nItem: ",
     [](const ItemScope& i) { return Prod(i).IndTot == itNaoSomaTotalNFe; }},
    {"736-Rejeição: NFC-e com grupo de Veículos novos [nItem: ",
     [](const ItemScope& i) { return !Prod(i).veicProd.chassi.empty(); }},
    {"737-Rejeição: NFC-e com grupo de Medicamentos [nItem: ",
     [](const ItemScope& i) { return Prod(i).med.Count() > 0; }},
    {"738-Rejeição: NFC-e com grupo de Armamentos [nItem: ",
     [](const ItemScope& i) { return Prod(i).arma.Count() > 0; }},
    {"348-Rejeição: NFC-e com grupo RECOPI [nItem: ",
     [](const ItemScope& i) { return !Prod(i).nRECOPI.empty(); }},
    {"740-Rejeição: NFC-e com CST 51-Diferimento [nItem: ",
     [](const ItemScope& i) { return ICMS(i).CST == cst51; }},
    {"741-Rejeição: NFC-e com Partilha de ICMS entre UF [nItem: ",
     [](const ItemScope& i) { return Among(ICMS(i).CST, {cstPart10, cstPart90}); }},
    {"742-Rejeição: NFC-e com grupo do IPI [nItem: ",
     [](const ItemScope& i) {
       const TIPI& ipi = i.det.Imposto.IPI;
       const Currency zero;
       // The test is for difference from zero, not for being above it, so a negative amount also
       // shows that the group was filled. A framing code alone is enough, even with every amount
       // at zero.
       return !ipi.cEnq.empty() || ipi.vBC != zero || ipi.qUnid != zero || ipi.vUnid != zero ||
              ipi.pIPI != zero || ipi.vIPI != zero;
     }},
    {"743-Rejeição: NFC-e com grupo do II [nItem: ",
     [](const ItemScope& i) {
       const TII& ii = i.det.Imposto.II;
       // A CFOP beginning with 3 fails the rule even when the import amounts are all zero.
       // TakeMarks reads the same first digit to set the import mark of the note.
       return AnyAboveZero(ii.vBc, ii.vDespAdu, ii.vII, ii.vIOF) || Prod(i).CFOP.starts_with('3');
     }},
    {"746-Rejeição: NFC-e com grupo do PIS-ST [nItem: ",
     [](const ItemScope& i) {
       const TPISST& st = i.det.Imposto.PISST;
       return AnyAboveZero(st.vBc, st.pPis, st.qBCProd, st.vAliqProd, st.vPIS);
     }},
    {"749-Rejeição: NFC-e com grupo da COFINS-ST [nItem: ",
     [](const ItemScope& i) {
       const TCOFINSST& st = i.det.Imposto.COFINSST;
       return AnyAboveZero(st.vBC, st.pCOFINS, st.qBCProd, st.vAliqProd, st.vCOFINS);
     }},
};

const Rule<ItemScope> kNFeLayout4Item[] = {
    {"856-Rejeição: Campo valor de partida não preenchido para produto GLP [nItem: ",
     [](const ItemScope& i) { return LiquefiedGas(Prod(i)) && !AboveZero(Prod(i).comb.vPart); }},
};

const Rule<ItemScope> kItemTaxes[] = {
    {"528-Rejeição: Valor do ICMS difere do produto BC e Alíquota [nItem: ",
     [](const ItemScope& i) {
       const TICMS& icms = ICMS(i);
       // The product of base and rate is expected only for these four CST values on a note of
       // normal purpose. Other items leave here and pass, whatever their amounts are.
       if (!Among(icms.CST, {cst00, cst10, cst20, cst70}) || i.note.nfe.Ide.finNFe != fnNormal)
         return false;
       // pICMS is a percentage, hence the division by 100: a base of 200.00 at 18 gives an
       // expected 36.00. The product is a double and can carry fractions of a cent, so it is
       // compared with a tolerance of 0.01 and not for equality.
       const double expected = icms.vBC.ToDouble() * icms.pICMS.ToDouble() / 100;
       return CompareWithTolerance(icms.vICMS.ToDouble(), expected, 0.01) != 0;
     }},
    {"625-Rejeição: Inscrição SUFRAMA deve ser informada na venda com isenção para ZFM [nItem: ",
     [](const ItemScope& i) {
       return ICMS(i).motDesICMS == mdiSuframa && i.note.nfe.Dest.ISUF.empty();
     }},
    {"530-Rejeição: Operação com tributação de ISSQN sem informar a Inscrição Municipal "
     "[nItem: ",
     [](const ItemScope& i) {
       const TISSQN& iss = i.det.Imposto.ISSQN;
       // Any single trace of ISSQN is enough to require the issuer's municipal registration: an
       // amount, a rate, a municipality code or a service list code.
       return i.note.nfe.Emit.IM.empty() &&
              (AnyAboveZero(iss.vBC, iss.vAliq, iss.vISSQN) || iss.cMunFG > 0 ||
               !iss.cListServ.empty());
     }},
    {"287-Rejeição: Código Município do FG - ISSQN: dígito inválido [nItem: ",
     [](const ItemScope& i) {
       const std::int32_t code = i.det.Imposto.ISSQN.cMunFG;
       // A code of zero means none was given and passes, so that items without ISSQN are not
       // reported for an invalid digit.
       return code > 0 && !IsValidMunicipalityCode(code);
     }},
};

// These rows run from layout 4.00 on. Each of the two codes is checked for its digits and prefix
// when given, and 885 and 886 demand that they be given together. "SEM GTIN" in both fields passes
// all of these rows, including 889, which fails only on a blank cEAN.
const Rule<ItemScope> kProductCodes[] = {
    {"611-Rejeição: GTIN (cEAN) inválido [nItem: ",
     [](const ItemScope& i) { return GTINGiven(Prod(i).cEAN) && !IsValidGTIN(Prod(i).cEAN); }},
    {"882-Rejeição: GTIN (cEAN) com prefixo inválido [nItem: ",
     [](const ItemScope& i) {
       return GTINGiven(Prod(i).cEAN) && !IsValidGTINPrefix(Prod(i).cEAN);
     }},
    {"885-Rejeição: GTIN informado, mas não informado o GTIN da unidade tributável [nItem: ",
     [](const ItemScope& i) { return GTINGiven(Prod(i).cEAN) && GTINMissing(Prod(i).cEANTrib); }},
    {"612-Rejeição: GTIN da unidade tributável (cEANTrib) inválido [nItem: ",
     [](const ItemScope& i) {
       return GTINGiven(Prod(i).cEANTrib) && !IsValidGTIN(Prod(i).cEANTrib);
     }},
    {"884-Rejeição: GTIN da unidade tributável (cEANTrib) com prefixo inválido [nItem: ",
     [](const ItemScope& i) {
       return GTINGiven(Prod(i).cEANTrib) && !IsValidGTINPrefix(Prod(i).cEANTrib);
     }},
    {"886-Rejeição: GTIN da unidade tributável informado, mas não informado o GTIN [nItem: ",
     [](const ItemScope& i) { return GTINGiven(Prod(i).cEANTrib) && GTINMissing(Prod(i).cEAN); }},
    {"889-Rejeição: Obrigatória a informação do GTIN para o produto [nItem: ",
     [](const ItemScope& i) { return Blank(Prod(i).cEAN); }},
    {"879-Rejeição: Informado item Produzido em Escala NÃO Relevante e não informado CNPJ do "
     "Fabricante [nItem: ",
     [](const ItemScope& i) {
       return Prod(i).indEscala == ieNaoRelevante && Prod(i).CNPJFab.empty();
     }},
    {"489-Rejeição: CNPJFab informado inválido (DV ou zeros) [nItem: ",
     [](const ItemScope& i) { return !Prod(i).CNPJFab.empty() && !IsValidCNPJ(Prod(i).CNPJFab); }},
    {"854-Rejeição: Unidade Tributável (tag:uTrib) incompatível com produto informado [nItem: ",
     [](const ItemScope& i) {
       // The unit is put in upper case first, so "kg" and "Kg" are accepted as well as "KG".
       return LiquefiedGas(Prod(i)) && velnor::text::AsciiUpperCase(Prod(i).uTrib) != "KG";
     }},
};

using BatchScope = ItemEntryScope<TRastroCollectionItem>;

// Both rows use a strict comparison: a batch made at the very moment of issue, or expiring on its
// own manufacturing date, passes. The first row measures against the note's issue date-time and
// not against the current time.
const Rule<BatchScope> kBatch[] = {
    {"877-Rejeição: Data de fabricação maior que a data de processamento [nItem: ",
     [](const BatchScope& b) { return b.entry.dFab > b.note.nfe.Ide.dEmi; }},
    {"870-Rejeição: Data de validade incompatível com data de fabricação [nItem: ",
     [](const BatchScope& b) { return b.entry.dFab > b.entry.dVal; }},
};

using MedicineScope = ItemEntryScope<TmedCollectionItem>;

const Rule<MedicineScope> kMedicine[] = {
    {"873-Rejeição: Operação com medicamentos e não informado os campos de rastreabilidade "
     "[nItem: ",
     [](const MedicineScope& m) {
       const TIde& ide = m.note.nfe.Ide;
       // The rule fails only when all conditions hold together: the entry has an ANVISA code, the
       // item has no batch, and the note is a normal outgoing one, not sold by internet or
       // telephone and not under an exempt CFOP. Since the batches belong to the item, one batch
       // satisfies every medicine entry of that item.
       return !m.entry.cProdANVISA.empty() && m.det.Prod.rastro.Count() == 0 &&
              ide.finNFe == fnNormal && !Among(ide.indPres, {pcInternet, pcTeleatendimento}) &&
              !Listed(m.det.Prod.CFOP, kCFOPsWithoutTraceability) && ide.tpNF == tnSaida;
     }},
};

const Rule<ItemScope> kFuelShares[] = {
    {"461-Rejeição: Informado campos de percentual de GLP e/ou GLGNn e/ou GLGNi para produto "
     "diferente de GLP [nItem: ",
     [](const ItemScope& i) {
       const TComb& comb = Prod(i).comb;
       return !LiquefiedGas(Prod(i)) && AnyAboveZero(comb.pGLP, comb.pGNn, comb.pGNi);
     }},
    {"855-Rejeição: Somatório percentuais de GLP derivado do petróleo, GLGNn e GLGNi diferente "
     "de 100 [nItem: ",
     [](const ItemScope& i) {
       const TComb& comb = Prod(i).comb;
       // The comparison is exact, with no tolerance: 60 + 30 + 10 passes, while three shares of
       // 33.33 give 99.99 and fail. Shares left at zero also fail for this product, since their
       // sum is 0.
       return LiquefiedGas(Prod(i)) &&
              comb.pGLP + comb.pGNn + comb.pGNi != Currency::FromInteger(100);
     }},
};

// Runs one table for each entry of an item's list, with Entry deduced from the table's scope type.
// Null entries are skipped before they are dereferenced. The scope holds references only and lives
// just for the RunRules call, so a rule must not keep it.
template <typename Entry, typename List, std::size_t N>
void RunPerEntry(const Rule<ItemEntryScope<Entry>> (&rules)[N], const List& list,
                 const ItemScope& item, FailureList& failures, std::string_view suffix) {
  for (const Entry* entry : list)
    if (entry != nullptr)
      RunRules(rules, ItemEntryScope<Entry>{item.note, item.det, *entry}, failures, suffix);
}

void CheckItem(const ItemScope& item, FailureList& failures) {
  const NoteScope& note = item.note;
  // The item messages end in an open "[nItem: ", which this suffix closes: for item 3 the line
  // ends in "[nItem: 3]". A new row run from here needs the same open ending. The number comes
  // from the item's own nItem field, not from its position in the list.
  const std::string suffix = std::to_string(item.det.Prod.nItem) + "]";
  RunRules(kEveryItem, item, failures, suffix);
  if (note.nfe.Ide.modelo == 65) RunRules(kConsumerNoteItem, item, failures, suffix);
  if (note.nfe.Ide.modelo == 55 && note.Layout4())
    RunRules(kNFeLayout4Item, item, failures, suffix);
  RunRules(kItemTaxes, item, failures, suffix);
  // Everything below applies from version 400 on. A note in layout 310 stops here, so its GTIN
  // codes, batches, medicines and fuel shares are not examined.
  if (!note.Layout4()) return;
  RunRules(kProductCodes, item, failures, suffix);
  RunPerEntry(kBatch, item.det.Prod.rastro, item, failures, suffix);
  RunPerEntry(kMedicine, item.det.Prod.med, item, failures, suffix);
  RunRules(kFuelShares, item, failures, suffix);
}

// Marks are only switched on here, so one matching item is enough for the whole note and later
// items cannot undo it. Items left out of the total are marked too, which is why this is separate
// from AddToSums.
void TakeMarks(const TDetCollectionItem& det, NoteScope& note) {
  const TProd& prod = det.Prod;
  if (prod.veicProd.tpOP == toFaturamentoDireto) note.marks.directBilling = true;
  if (prod.CFOP.starts_with('3')) note.marks.import = true;
  // An empty consumption state means that no fuel destination was given. Without that test every
  // item that is not fuel would differ from the issuer's state and set the mark.
  if (note.Layout4() && !prod.comb.UFcons.empty() &&
      prod.comb.UFcons != note.nfe.Emit.EnderEmit.UF)
    note.marks.fuelForAnotherState = true;
}

void AddToSums(const TDetCollectionItem& det, NoteScope& note) {
  // An item that does not count in the total adds nothing, not even its taxes.
  if (det.Prod.IndTot != itSomaTotalNFe) return;
  const TImposto& tax = det.Imposto;
  const TProd& prod = det.Prod;
  ItemSums& s = note.sums;
  s.vTotTrib += tax.vTotTrib;
  s.vBC += tax.ICMS.vBC;
  s.vICMS += tax.ICMS.vICMS;
  s.vICMSDeson += tax.ICMS.vICMSDeson;
  s.vBCST += tax.ICMS.vBCST;
  s.vICMSST += tax.ICMS.vICMSST;
  s.vFCP += tax.ICMS.vFCP;
  s.vFCPST += tax.ICMS.vFCPST;
  s.vFCPSTRet += tax.ICMS.vFCPSTRet;
  s.vFrete += prod.vFrete;
  s.vSeg += prod.vSeg;
  s.vDesc += prod.vDesc;
  s.vOutro += prod.vOutro;
  s.vII += tax.II.vII;
  s.vIPI += tax.IPI.vIPI;
  s.vIPIDevol += det.vIPIDevol;
  // PIS and COFINS are kept apart for services and goods. The value of a service enters vProd only
  // on an adjustment note: with goods of 100.00 and a service of 40.00, vProd is 100.00 on a
  // normal note and 140.00 on an adjustment.
  if (ServiceItem(det)) {
    s.vPISServices += tax.PIS.vPIS;
    s.vCOFINSServices += tax.COFINS.vCOFINS;
    if (note.nfe.Ide.finNFe == fnAjuste) s.vProd += prod.vProd;
  } else {
    s.vPISGoods += tax.PIS.vPIS;
    s.vCOFINSGoods += tax.COFINS.vCOFINS;
    s.vProd += prod.vProd;
  }
  // The substitution amounts are added only when the item itself says that they form part of the
  // total.
  if (tax.PISST.indSomaPISST == ispPISSTCompoe) s.vPISST += tax.PISST.vPIS;
  if (tax.COFINSST.indSomaCOFINSST == iscCOFINSSTCompoe) s.vCOFINSST += tax.COFINSST.vCOFINS;
}

}  // namespace

// The sums are added to whatever the scope already holds, so it must arrive with zeros and pass
// through here once; a second run would double them. Null items are skipped. The item rules do not
// read the sums or marks, which are still partial while this loop runs.
void CheckItems(NoteScope& note, FailureList& failures) {
  for (const TDetCollectionItem* det : note.nfe.Det) {
    if (det == nullptr) continue;
    CheckItem(ItemScope{note, *det}, failures);
    AddToSums(*det, note);
    TakeMarks(*det, note);
  }
}

}  // namespace velnor::business_rules
