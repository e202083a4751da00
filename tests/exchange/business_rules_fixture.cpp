/*
 * Builds the notes and settings from which the business rule tests start, and runs the rules over
 * them after a change. ExpectRuleCases passes both halves of each case to FailuresAfter, which
 * makes a new note and new settings, applies the change and returns the failing lines. The access
 * key is derived from other fields of the note, so it is composed after they are set.
 */
#include "tests/exchange/business_rules_fixture.h"

#include <string>

#include "nfe/dfe/access_key.h"

namespace velnor::test {

using ::testing::Contains;
using ::testing::Not;

TDateTime BusinessRulesNow() { return EncodeDateTime({2026, 3, 10, 10, 0, 0, 0}); }
// A TDateTime counts days, so a minute is 1/1440 of one and Minutes(1) is about 0.00069.
TDateTime Minutes(double count) { return count / (24 * 60); }

std::string AccessKeyOfOwnFields(const TNFe& nfe) {
  // The emission type goes through its text code, because the key needs the layout's number and
  // not the position in the enumeration.
  const int tpEmis = std::stoi(TpcnTipoEmissaoToStr(nfe.Ide.tpEmis));
  return BuildAccessKey(nfe.Ide.cUF, nfe.Emit.CNPJCPF, nfe.Ide.serie, nfe.Ide.dEmi, nfe.Ide.nNF,
                        tpEmis, nfe.Ide.cNF, nfe.Ide.modelo);
}

// Has to run again after a change to any field that goes into the key, or infNFe.ID keeps the old
// one.
void ComposeAccessKey(TNFe& nfe) { nfe.infNFe.ID = "NFe" + AccessKeyOfOwnFields(nfe); }

// The reference points into the note and needs at least one item there.
TDetCollectionItem& Item(TNFe& nfe) { return *nfe.Det.GetItem(0); }

std::unique_ptr<TNFe> MakeCleanNFe() {
  auto nfe = std::make_unique<TNFe>();
  nfe->infNFe.SetVersao(4.00);
  TIde& ide = nfe->Ide;
  ide.cUF = 35;
  // Must differ from nNF: a numeric code equal to the note number breaks rule 897.
  ide.cNF = 10203040;
  ide.natOp = "VENDA";
  ide.modelo = 55;
  ide.serie = 1;
  ide.nNF = 123;
  ide.dEmi = BusinessRulesNow();
  ide.tpNF = tnSaida;
  ide.idDest = doInterna;
  ide.cMunFG = 3550308;
  ide.tpImp = tiRetrato;
  ide.tpEmis = teNormal;
  ide.tpAmb = taHomologacao;
  ide.finNFe = fnNormal;
  ide.indFinal = cfConsumidorFinal;
  ide.indPres = pcPresencial;
  ide.procEmi = peAplicativoContribuinte;

  nfe->Emit.CNPJCPF = "58716523000119";
  nfe->Emit.xNome = "EMITENTE";
  nfe->Emit.IE = "112006603110";
  nfe->Emit.EnderEmit.xLgr = "RUA DOS PATRIOTAS";
  nfe->Emit.EnderEmit.cMun = 3550308;
  nfe->Emit.EnderEmit.xMun = "SAO PAULO";
  nfe->Emit.EnderEmit.UF = "SP";

  nfe->Dest.CNPJCPF = "06929383000163";
  nfe->Dest.xNome = "DESTINATARIO";
  nfe->Dest.indIEDest = inNaoContribuinte;
  nfe->Dest.EnderDest.xLgr = "RUA PARAIBA";
  nfe->Dest.EnderDest.cMun = 3550308;
  nfe->Dest.EnderDest.xMun = "SAO PAULO";
  nfe->Dest.EnderDest.UF = "SP";

  TDetCollectionItem& det = *nfe->Det.New();
  det.Prod.nItem = 1;
  det.Prod.cProd = "1";
  // An item with both codes empty fails rule 889, so the absence of a GTIN is stated in words.
  det.Prod.cEAN = "SEM GTIN";
  det.Prod.cEANTrib = "SEM GTIN";
  det.Prod.xProd = "PRODUTO";
  det.Prod.NCM = "64011000";
  det.Prod.CFOP = "5102";
  det.Prod.uCom = "UN";
  det.Prod.uTrib = "UN";
  det.Prod.qCom = Currency::FromInteger(1);
  det.Prod.qTrib = Currency::FromInteger(1);
  det.Prod.vProd = Currency::FromInteger(100);
  det.Prod.IndTot = itSomaTotalNFe;
  det.Imposto.ICMS.CST = cst00;
  // The amounts hang together: 100 at 18 % gives 18.00, the totals repeat the item, and the cash
  // equals vNF. Changing one alone can break a rule on totals or payments.
  det.Imposto.ICMS.vBC = Currency::FromInteger(100);
  det.Imposto.ICMS.pICMS = Currency::FromInteger(18);
  det.Imposto.ICMS.vICMS = Currency::FromInteger(18);

  TICMSTot& total = nfe->Total.ICMSTot;
  total.vBC = Currency::FromInteger(100);
  total.vICMS = Currency::FromInteger(18);
  total.vProd = Currency::FromInteger(100);
  total.vNF = Currency::FromInteger(100);

  nfe->Transp.modFrete = mfSemFrete;
  TpagCollectionItem& cash = *nfe->pag.New();
  cash.tPag = fpDinheiro;
  cash.vPag = Currency::FromInteger(100);

  ComposeAccessKey(*nfe);
  return nfe;
}

std::unique_ptr<TNFe> MakeCleanNFCe() {
  auto nfe = MakeCleanNFe();
  nfe->Ide.modelo = 65;
  nfe->Ide.tpImp = tiNFCe;
  // Assign overwrites the whole recipient, so indIEDest has to be set after it.
  nfe->Dest.Assign(TDest());
  nfe->Dest.indIEDest = inNaoContribuinte;
  // The model is part of the key, and the key from MakeCleanNFe was built with 55.
  ComposeAccessKey(*nfe);
  return nfe;
}

BusinessRuleSettings CleanSettings() {
  BusinessRuleSettings settings;
  settings.stateCode = 35;
  settings.environment = taHomologacao;
  settings.emissionType = teNormal;
  settings.now = BusinessRulesNow();
  // Always agrees, so a test may change a key field without composing the key again.
  settings.accessKeyFieldsMatch = [](const TNFe&) { return true; };
  return settings;
}

std::vector<std::string> FailuresAfter(NoteMaker make, const NoteChange& change) {
  // A new note and new settings for each call, so no change carries over to the next case. An
  // empty change leaves both clean.
  const std::unique_ptr<TNFe> nfe = make();
  BusinessRuleSettings settings = CleanSettings();
  if (change) change(*nfe, settings);
  return FindBusinessRuleFailures(*nfe, settings);
}

// Looks only for the line of the case, so a change may break other rules as well. The expectations
// do not stop the loop, and the trace names the case that failed.
void ExpectRuleCases(NoteMaker make, const std::vector<RuleCase>& cases) {
  for (const RuleCase& rule : cases) {
    SCOPED_TRACE(rule.line);
    EXPECT_THAT(FailuresAfter(make, rule.failing), Contains(rule.line));
    EXPECT_THAT(FailuresAfter(make, rule.passing), Not(Contains(rule.line)));
  }
}

}  // namespace velnor::test
