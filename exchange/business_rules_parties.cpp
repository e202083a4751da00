// Rules of every note: identification, emission type, contingency, issuer,
// recipient, withdrawal and delivery places, carrier and authorised readers.

#include <string>

#include "exchange/business_rule_table.h"
#include "fiscal/validators/fiscal_rules.h"

namespace velnor::business_rules {

namespace {

// Rule 502 fires only when the settings supply accessKeyFieldsMatch. The first operand must stay
// first: it tests that the callback is set before the second one calls it. With no callback the
// rule stays silent.
bool KeyFieldsDiffer(const NoteScope& n) {
  return n.settings.accessKeyFieldsMatch && !n.settings.accessKeyFieldsMatch(n.nfe);
}

// 226 compares the texts: the first two characters of the municipality code
// with the configured state code.
bool IssuerStateDiffersFromConfigured(const NoteScope& n) {
  // Municipality 3550308 gives the text "35", which matches a configured state code of 35. A code
  // of 0 gives "0", and substr from position 0 cannot throw on it.
  return std::to_string(n.nfe.Emit.EnderEmit.cMun).substr(0, 2) !=
         std::to_string(n.settings.stateCode);
}

// Takes the state from the UF typed in the issuer's address, not from a municipality code. Rules
// 271 and 273 both compare against it, so a wrong UF can raise both at once.
int IssuerStateCode(const NoteScope& n) { return GetUFCodeFromAcronym(n.nfe.Emit.EnderEmit.UF); }

// Rules 513, 276 and 277 for the withdrawal place, 515, 278 and 279 for delivery.
bool ForeignPlaceWithoutForeignCode(const TPlaceFields& place) {
  // A place left empty has no UF and so never counts as foreign. The required code is the 9999999
  // quoted in the messages of 513 and 515.
  return place.UF == "EX" && place.cMun != kForeignMunicipality;
}
// Foreign places are left to the check above. The municipality name decides whether a domestic
// place was filled in at all, so a note without a separate withdrawal or delivery place passes.
bool PlaceMunicipalityInvalid(const TPlaceFields& place) {
  return place.UF != "EX" && !place.xMun.empty() && !IsValidMunicipalityCode(place.cMun);
}
// Compares the state part of the municipality code with the place's UF. UF "SP" with municipality
// 3304557 sets 33 against 35 and fires.
bool PlaceMunicipalityOutsideState(const TPlaceFields& place) {
  // Without a UF or a positive code there is nothing to compare. A foreign place with code 0 is
  // therefore reported by 513 or 515 alone.
  if (place.UF.empty() || place.cMun <= 0) return false;
  // "EX" maps to 99 because the foreign municipality 9999999 starts with those digits. A correct
  // foreign place passes, while "EX" with 3550308 fails here as well as in 513 or 515.
  const int expected = place.UF == "EX" ? 99 : GetUFCodeFromAcronym(place.UF);
  return UFPart(place.cMun) != expected;
}

// Guards 542 and 543. A missing document has no digits, so without this test it would meet the "11
// or fewer" condition of 543 and be judged as a CPF.
bool CarrierGiven(const NoteScope& n) { return !Blank(n.nfe.Transp.Transporta.CNPJCPF); }

// Each entry pairs a message with a predicate that returns true when the note breaks the rule.
// Predicates get a const scope and keep no state, so none may count on another having run first;
// where two rules touch the same field, each needs its own guard.
const Rule<NoteScope> kIdentificationAndParties[] = {
    {"701-Rejeição: Versão inválida", [](const NoteScope& n) { return n.version < 310; }},
    {"502-Rejeição: Erro na Chave de Acesso - Campo Id não corresponde à concatenação dos "
     "campos correspondentes",
     KeyFieldsDiffer},
    {"897-Rejeição: Código numérico em formato inválido ",
     [](const NoteScope& n) { return !IsAllowedRandomCode(n.nfe.Ide.cNF, n.nfe.Ide.nNF, 8); }},
    {"226-Rejeição: Código da UF do Emitente diverge da UF autorizadora",
     IssuerStateDiffersFromConfigured},
    {"703-Rejeição: Data-Hora de Emissão posterior ao horário de recebimento",
     [](const NoteScope& n) { return n.nfe.Ide.dEmi > n.receiptLimit; }},
    {"228-Rejeição: Data de Emissão muito atrasada",
     [](const NoteScope& n) { return n.receiptLimit - n.nfe.Ide.dEmi > 30; }},
    {"253-Rejeição: Digito Verificador da chave de acesso composta inválida",
     [](const NoteScope& n) { return !IsValidAccessKey(n.nfe.infNFe.ID); }},
    {"270-Rejeição: Código Município do Fato Gerador: dígito inválido",
     [](const NoteScope& n) { return !IsValidMunicipalityCode(n.nfe.Ide.cMunFG); }},
    {"271-Rejeição: Código Município do Fato Gerador: difere da UF do emitente",
     [](const NoteScope& n) { return UFPart(n.nfe.Ide.cMunFG) != IssuerStateCode(n); }},
    {"570-Rejeição: Tipo de Emissão 3, 6 ou 7 só é válido nas contingências SCAN/SVC",
     [](const NoteScope& n) {
       // 570, 571 and 713 set the note's emission type against the configured one. This one covers
       // a contingency type on a note while the settings say normal.
       return Among(n.nfe.Ide.tpEmis, {teSCAN, teSVCAN, teSVCRS}) &&
              n.settings.emissionType == teNormal;
     }},
    {"571-Rejeição: Tipo de Emissão informado diferente de 3 para contingência SCAN",
     [](const NoteScope& n) {
       // The reverse case of 570: the settings are in SCAN, so every other type on the note fails.
       return n.settings.emissionType == teSCAN && n.nfe.Ide.tpEmis != teSCAN;
     }},
    {"713-Rejeição: Tipo de Emissão diferente de 6 ou 7 para contingência da SVC acessada",
     [](const NoteScope& n) {
       // Either SVC type satisfies either SVC setting: a note marked teSVCRS passes while the
       // settings say teSVCAN.
       return Among(n.settings.emissionType, {teSVCAN, teSVCRS}) &&
              !Among(n.nfe.Ide.tpEmis, {teSVCAN, teSVCRS});
     }},
    {"252-Rejeição: Ambiente informado diverge do Ambiente de recebimento (Tipo do ambiente da "
     "NF-e difere do ambiente do Web Service)",
     [](const NoteScope& n) { return n.settings.environment != n.nfe.Ide.tpAmb; }},
    {"370-Rejeição: Nota Fiscal Avulsa com tipo de emissão inválido",
     [](const NoteScope& n) {
       // A note issued through either of the two avulsa processes must have the normal emission
       // type.
       return Among(n.nfe.Ide.procEmi, {peAvulsaFisco, peAvulsaContribuinte}) &&
              n.nfe.Ide.tpEmis != teNormal;
     }},
    {"556-Justificativa de entrada em contingência não deve ser informada para tipo de emissão "
     "normal",
     [](const NoteScope& n) {
       // One of the two contingency fields is enough to fire. A dhCont of 0 stands for no date
       // given.
       return n.nfe.Ide.tpEmis == teNormal && (!n.nfe.Ide.xJust.empty() || n.nfe.Ide.dhCont != 0);
     }},
    {"557-A Justificativa de entrada em contingência deve ser informada",
     [](const NoteScope& n) {
       // Looks only at the justification text, and only for these three emission types; the entry
       // date is judged by 558 and 569.
       return Among(n.nfe.Ide.tpEmis, {teContingencia, teFSDA, teOffLine}) &&
              n.nfe.Ide.xJust.empty();
     }},
    {"558-Rejeição: Data de entrada em contingência posterior a data de recebimento",
     [](const NoteScope& n) { return n.nfe.Ide.dhCont > n.receiptLimit; }},
    {"569-Rejeição: Data de entrada em contingência muito atrasada",
     [](const NoteScope& n) {
       // The first test keeps notes without a contingency date out. Otherwise a date of 0 would
       // lie far more than 30 behind the limit and fire on ordinary notes. A gap of exactly 30
       // still passes.
       return n.nfe.Ide.dhCont > 0 && n.receiptLimit - n.nfe.Ide.dhCont > 30;
     }},
    {"207-Rejeição: CNPJ do emitente inválido",
     [](const NoteScope& n) { return !IsValidCNPJOrCPF(n.nfe.Emit.CNPJCPF); }},
    {"272-Rejeição: Código Município do Emitente: dígito inválido",
     [](const NoteScope& n) { return !IsValidMunicipalityCode(n.nfe.Emit.EnderEmit.cMun); }},
    {"273-Rejeição: Código Município do Emitente: difere da UF do emitente",
     [](const NoteScope& n) { return UFPart(n.nfe.Emit.EnderEmit.cMun) != IssuerStateCode(n); }},
    {"229-Rejeição: IE do emitente não informada",
     [](const NoteScope& n) { return n.nfe.Emit.IE.empty(); }},
    {"209-Rejeição: IE do emitente inválida ",
     [](const NoteScope& n) {
       // The UF goes along because the check digits of a state registration are computed
       // differently from state to state.
       return !IsValidStateRegistration(n.nfe.Emit.IE, n.nfe.Emit.EnderEmit.UF);
     }},
    {"208-Rejeição: CNPJ do destinatário inválido",
     [](const NoteScope& n) {
       // Only a document of 14 digits or more is treated as a CNPJ. A recipient with a CPF, or
       // with no document, does not reach the check.
       return DigitCount(n.nfe.Dest.CNPJCPF) >= 14 && !IsValidCNPJ(n.nfe.Dest.CNPJCPF);
     }},
    {"513-Rejeição: Código Município do Local de Retirada deve ser 9999999 para UF retirada = "
     "\"EX\"",
     [](const NoteScope& n) { return ForeignPlaceWithoutForeignCode(n.nfe.Retirada); }},
    {"276-Rejeição: Código Município do Local de Retirada: dígito inválido",
     [](const NoteScope& n) { return PlaceMunicipalityInvalid(n.nfe.Retirada); }},
    {"277-Rejeição: Código Município do Local de Retirada: difere da UF do Local de Retirada",
     [](const NoteScope& n) { return PlaceMunicipalityOutsideState(n.nfe.Retirada); }},
    {"515-Rejeição: Código Município do Local de Entrega deve ser 9999999 para UF entrega = "
     "\"EX\"",
     [](const NoteScope& n) { return ForeignPlaceWithoutForeignCode(n.nfe.Entrega); }},
    {"278-Rejeição: Código Município do Local de Entrega: dígito inválido",
     [](const NoteScope& n) { return PlaceMunicipalityInvalid(n.nfe.Entrega); }},
    {"279-Rejeição: Código Município do Local de Entrega: difere da UF do Local de Entrega",
     [](const NoteScope& n) { return PlaceMunicipalityOutsideState(n.nfe.Entrega); }},
    {"542-Rejeição: CNPJ do Transportador inválido",
     [](const NoteScope& n) {
       const std::string& document = n.nfe.Transp.Transporta.CNPJCPF;
       // CarrierGiven and the digit count both come before the validation, so a carrier identified
       // by CPF is left to 543.
       return CarrierGiven(n) && DigitCount(document) >= 14 && !IsValidCNPJ(document);
     }},
    {"543-Rejeição: CPF do Transportador inválido",
     [](const NoteScope& n) {
       const std::string& document = n.nfe.Transp.Transporta.CNPJCPF;
       // Takes documents of up to 11 digits, so a CPF that lost a digit still gets here and is
       // rejected instead of being skipped.
       return CarrierGiven(n) && DigitCount(document) <= 11 && !IsValidCPF(document);
     }},
    {"559-Rejeição: UF do Transportador não informada",
     [](const NoteScope& n) {
       // The registration can only be checked against a state, so giving an IE makes the UF
       // necessary. A carrier without an IE may leave the UF out.
       return !Blank(n.nfe.Transp.Transporta.IE) && Blank(n.nfe.Transp.Transporta.UF);
     }},
    {"544-Rejeição: IE do Transportador inválida",
     [](const NoteScope& n) {
       const TTransporta& carrier = n.nfe.Transp.Transporta;
       // A blank IE is accepted, unlike the issuer's, for which 229 demands a value.
       return !Blank(carrier.IE) && !IsValidStateRegistration(carrier.IE, carrier.UF);
     }},
};

using ReaderScope = EntryScope<TautXMLCollectionItem>;

// The two rules split at 11 digits, so every entry meets exactly one of the checks and yields at
// most one failure. There is no guard for a blank document: it counts as 0 digits and goes to the
// CPF check.
const Rule<ReaderScope> kAuthorisedReader[] = {
    {"325-Rejeição: CPF autorizado para download inválido",
     [](const ReaderScope& r) {
       return DigitCount(r.entry.CNPJCPF) <= 11 && !IsValidCPF(r.entry.CNPJCPF);
     }},
    {"323-Rejeição: CNPJ autorizado para download inválido",
     [](const ReaderScope& r) {
       return DigitCount(r.entry.CNPJCPF) > 11 && !IsValidCNPJ(r.entry.CNPJCPF);
     }},
};

}  // namespace

// Rules on the note as a whole. Entries of autXML need a scope of their own and are left to
// CheckAuthorisedReaders.
void CheckIdentificationAndParties(const NoteScope& note, FailureList& failures) {
  RunRules(kIdentificationAndParties, note, failures);
}

void CheckAuthorisedReaders(const NoteScope& note, FailureList& failures) {
  // Null entries are skipped because the scope is built from a dereferenced entry. That scope is a
  // temporary, alive only until RunRules returns, so nothing may keep a reference to it.
  for (const TautXMLCollectionItem* entry : note.nfe.autXML)
    if (entry != nullptr) RunRules(kAuthorisedReader, ReaderScope{note, *entry}, failures);
}

}  // namespace velnor::business_rules
