// Rules of every note: identification, emission, contingency, parties and the
// authorised readers.

#include "tests/exchange/business_rules_fixture.h"

namespace velnor::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Fills a withdrawal or delivery place, which share these three fields. The municipality name is
// left empty by default on purpose: the check digit rules 276 and 278 apply to a place with a
// name, so code 3550307 fails with "SAO PAULO" and passes without it.
template <typename Place>
void SetPlace(Place& place, const char* uf, std::int32_t cMun, const char* xMun = "") {
  place.UF = uf;
  place.cMun = cMun;
  place.xMun = xMun;
}

// Changes here go to the note, to the settings it is held against, or to both. In the 253 row the
// last digit of the key becomes 1 if it was 0 and 0 otherwise, so it differs whatever the key was.
// Municipality 3550307 has a wrong check digit, while 4106902 is a valid code of another state,
// which separates rule 270 from 271.
TEST(BusinessRulesIdentification, EachRuleFailsAndPassesAtItsBoundary) {
  // One instant serves the whole table. Issue and contingency times may run ahead of it by four
  // minutes but not by six.
  const TDateTime now = BusinessRulesNow();
  ExpectRuleCases(
      MakeCleanNFe,
      {
          {"701-Rejeição: Versão inválida", Note([](TNFe& n) { n.infNFe.SetVersao(3.00); }),
           Note([](TNFe& n) { n.infNFe.SetVersao(3.10); })},
          {"502-Rejeição: Erro na Chave de Acesso - Campo Id não corresponde à concatenação dos "
           "campos correspondentes",
           [](TNFe&, BusinessRuleSettings& s) {
             // The comparison of key and fields is handed in through the settings, so a callback
             // that answers false brings up rule 502 without touching the note.
             s.accessKeyFieldsMatch = [](const TNFe&) { return false; };
           },
           {}},
          {"897-Rejeição: Código numérico em formato inválido ",
           Note([](TNFe& n) { n.Ide.cNF = 12345678; }),
           Note([](TNFe& n) { n.Ide.cNF = 12345679; })},
          {"226-Rejeição: Código da UF do Emitente diverge da UF autorizadora",
           [](TNFe&, BusinessRuleSettings& s) { s.stateCode = 41; }, {}},
          {"703-Rejeição: Data-Hora de Emissão posterior ao horário de recebimento",
           Note([now](TNFe& n) { n.Ide.dEmi = now + Minutes(6); }),
           Note([now](TNFe& n) { n.Ide.dEmi = now + Minutes(4); })},
          {"228-Rejeição: Data de Emissão muito atrasada",
           Note([now](TNFe& n) { n.Ide.dEmi = now - 31; }),
           Note([now](TNFe& n) { n.Ide.dEmi = now - 30 + Minutes(6); })},
          // Thirty days are counted back from the receipt limit, five minutes ahead.
          {"228-Rejeição: Data de Emissão muito atrasada",
           Note([now](TNFe& n) { n.Ide.dEmi = now - 30 + Minutes(4); }), {}},
          {"253-Rejeição: Digito Verificador da chave de acesso composta inválida",
           Note([](TNFe& n) { n.infNFe.ID.back() = n.infNFe.ID.back() == '0' ? '1' : '0'; }),
           {}},
          {"270-Rejeição: Código Município do Fato Gerador: dígito inválido",
           Note([](TNFe& n) { n.Ide.cMunFG = 3550307; }), {}},
          {"271-Rejeição: Código Município do Fato Gerador: difere da UF do emitente",
           Note([](TNFe& n) { n.Ide.cMunFG = 4106902; }), {}},
          {"570-Rejeição: Tipo de Emissão 3, 6 ou 7 só é válido nas contingências SCAN/SVC",
           Note([](TNFe& n) { n.Ide.tpEmis = teSVCAN; }),
           [](TNFe& n, BusinessRuleSettings& s) {
             n.Ide.tpEmis = teSVCAN;
             // The note's type alone fails rule 570; it passes once the settings name the same
             // contingency.
             s.emissionType = teSVCAN;
           }},
          {"571-Rejeição: Tipo de Emissão informado diferente de 3 para contingência SCAN",
           [](TNFe&, BusinessRuleSettings& s) { s.emissionType = teSCAN; },
           [](TNFe& n, BusinessRuleSettings& s) {
             n.Ide.tpEmis = teSCAN;
             // The failing side sets only this and leaves the note's own emission type, so the two
             // disagree.
             s.emissionType = teSCAN;
           }},
          {"713-Rejeição: Tipo de Emissão diferente de 6 ou 7 para contingência da SVC acessada",
           [](TNFe&, BusinessRuleSettings& s) { s.emissionType = teSVCRS; },
           [](TNFe& n, BusinessRuleSettings& s) {
             // Note and settings name different SVC types and still pass: rule 713 asks for one of
             // the two and not for the same one.
             n.Ide.tpEmis = teSVCAN;
             s.emissionType = teSVCRS;
           }},
          {"252-Rejeição: Ambiente informado diverge do Ambiente de recebimento (Tipo do ambiente "
           "da NF-e difere do ambiente do Web Service)",
           [](TNFe&, BusinessRuleSettings& s) { s.environment = taProducao; },
           [](TNFe& n, BusinessRuleSettings& s) {
             n.Ide.tpAmb = taProducao;
             // Both have to move together. With only the settings changed, the clean note's
             // environment no longer matches and rule 252 fails.
             s.environment = taProducao;
           }},
          {"370-Rejeição: Nota Fiscal Avulsa com tipo de emissão inválido",
           Note([](TNFe& n) {
             n.Ide.procEmi = peAvulsaContribuinte;
             n.Ide.tpEmis = teFSDA;
           }),
           Note([](TNFe& n) { n.Ide.procEmi = peAvulsaFisco; })},
          {"556-Justificativa de entrada em contingência não deve ser informada para tipo de "
           "emissão normal",
           Note([](TNFe& n) { n.Ide.xJust = "SEM CONEXAO"; }),
           Note([](TNFe& n) {
             n.Ide.tpEmis = teContingencia;
             // The same text fails on a note of normal emission; the contingency type makes it
             // legitimate. A contingency date on a normal note fails rule 556 as well.
             n.Ide.xJust = "SEM CONEXAO";
           })},
          {"556-Justificativa de entrada em contingência não deve ser informada para tipo de "
           "emissão normal",
           Note([now](TNFe& n) { n.Ide.dhCont = now; }), {}},
          {"557-A Justificativa de entrada em contingência deve ser informada",
           Note([](TNFe& n) { n.Ide.tpEmis = teOffLine; }),
           Note([](TNFe& n) {
             n.Ide.tpEmis = teOffLine;
             // Rules 556 and 557 are two sides of one condition: a justification is refused in
             // normal emission and compulsory in contingency.
             n.Ide.xJust = "SEM CONEXAO";
           })},
          {"558-Rejeição: Data de entrada em contingência posterior a data de recebimento",
           Note([now](TNFe& n) { n.Ide.dhCont = now + Minutes(6); }),
           Note([now](TNFe& n) { n.Ide.dhCont = now + Minutes(4); })},
          {"569-Rejeição: Data de entrada em contingência muito atrasada",
           Note([now](TNFe& n) { n.Ide.dhCont = now - 31; }),
           Note([now](TNFe& n) { n.Ide.dhCont = now - 29; })},
          {"207-Rejeição: CNPJ do emitente inválido",
           Note([](TNFe& n) { n.Emit.CNPJCPF = "58716523000118"; }),
           Note([](TNFe& n) { n.Emit.CNPJCPF = "11144477735"; })},
          {"272-Rejeição: Código Município do Emitente: dígito inválido",
           Note([](TNFe& n) { n.Emit.EnderEmit.cMun = 3550307; }), {}},
          {"273-Rejeição: Código Município do Emitente: difere da UF do emitente",
           Note([](TNFe& n) { n.Emit.EnderEmit.UF = "PR"; }), {}},
          {"229-Rejeição: IE do emitente não informada", Note([](TNFe& n) { n.Emit.IE = ""; }),
           {}},
          {"209-Rejeição: IE do emitente inválida ",
           Note([](TNFe& n) { n.Emit.IE = "112006603111"; }),
           Note([](TNFe& n) { n.Emit.IE = "ISENTO"; })},
          {"208-Rejeição: CNPJ do destinatário inválido",
           Note([](TNFe& n) { n.Dest.CNPJCPF = "06929383000164"; }),
           Note([](TNFe& n) { n.Dest.CNPJCPF = "0692938300016"; })},
          {"513-Rejeição: Código Município do Local de Retirada deve ser 9999999 para UF "
           "retirada = \"EX\"",
           Note([](TNFe& n) { SetPlace(n.Retirada, "EX", 3550308); }),
           Note([](TNFe& n) { SetPlace(n.Retirada, "EX", 9999999); })},
          {"276-Rejeição: Código Município do Local de Retirada: dígito inválido",
           Note([](TNFe& n) { SetPlace(n.Retirada, "SP", 3550307, "SAO PAULO"); }),
           Note([](TNFe& n) { SetPlace(n.Retirada, "SP", 3550307); })},
          {"277-Rejeição: Código Município do Local de Retirada: difere da UF do Local de "
           "Retirada",
           Note([](TNFe& n) { SetPlace(n.Retirada, "SP", 4106902); }),
           Note([](TNFe& n) { SetPlace(n.Retirada, "", 4106902); })},
          {"277-Rejeição: Código Município do Local de Retirada: difere da UF do Local de "
           "Retirada",
           Note([](TNFe& n) { SetPlace(n.Retirada, "EX", 3550308); }),
           Note([](TNFe& n) { SetPlace(n.Retirada, "EX", 0); })},
          {"515-Rejeição: Código Município do Local de Entrega deve ser 9999999 para UF entrega "
           "= \"EX\"",
           Note([](TNFe& n) { SetPlace(n.Entrega, "EX", 3550308); }),
           Note([](TNFe& n) { SetPlace(n.Entrega, "EX", 9999999); })},
          {"278-Rejeição: Código Município do Local de Entrega: dígito inválido",
           Note([](TNFe& n) { SetPlace(n.Entrega, "SP", 3550307, "SAO PAULO"); }),
           Note([](TNFe& n) { SetPlace(n.Entrega, "EX", 3550307, "SAO PAULO"); })},
          {"279-Rejeição: Código Município do Local de Entrega: difere da UF do Local de Entrega",
           Note([](TNFe& n) { SetPlace(n.Entrega, "PR", 3550308); }),
           Note([](TNFe& n) { SetPlace(n.Entrega, "PR", 4106902); })},
          {"542-Rejeição: CNPJ do Transportador inválido",
           Note([](TNFe& n) { n.Transp.Transporta.CNPJCPF = "58716523000118"; }),
           Note([](TNFe& n) { n.Transp.Transporta.CNPJCPF = "58716523000119"; })},
          {"543-Rejeição: CPF do Transportador inválido",
           Note([](TNFe& n) { n.Transp.Transporta.CNPJCPF = "111.444.777-36"; }),
           Note([](TNFe& n) { n.Transp.Transporta.CNPJCPF = "111.444.777-35"; })},
          {"559-Rejeição: UF do Transportador não informada",
           Note([](TNFe& n) { n.Transp.Transporta.IE = "112006603110"; }),
           Note([](TNFe& n) {
             // A blank registration counts as none, so the missing state is not asked for.
             n.Transp.Transporta.IE = " ";
           })},
          {"544-Rejeição: IE do Transportador inválida",
           Note([](TNFe& n) {
             n.Transp.Transporta.IE = "112006603111";
             // The state is given so that the registration is checked and not stopped by rule 559.
             // Only the last digit differs from the passing side.
             n.Transp.Transporta.UF = "SP";
           }),
           Note([](TNFe& n) {
             n.Transp.Transporta.IE = "112006603110";
             n.Transp.Transporta.UF = "SP";
           })},
      });
}

// Guards the three withdrawal rules together. A foreign place with its fixed code has to get past
// 513, 276 and 277 at once, whereas code 3550308 with EX fails both 513 and 277.
TEST(BusinessRulesIdentification, ForeignWithdrawalPlaceWithItsCodeFailsNoPlaceRule) {
  const auto failures = FailuresAfter(MakeCleanNFe, Note([](TNFe& n) {
    // The name is given so that the check digit rule is not skipped merely for lack of one.
    SetPlace(n.Retirada, "EX", 9999999, "EXTERIOR");
  }));
  EXPECT_THAT(failures, IsEmpty());
}

// The number of digits selects the rule: eleven go to 543 and fourteen to 542. Punctuation is not
// counted, since the table's "111.444.777-36" has fourteen characters and still fails as a CPF.
TEST(BusinessRulesIdentification, CarrierDocumentFailsOnlyTheRuleOfItsLength) {
  const auto cpf = FailuresAfter(MakeCleanNFe, Note([](TNFe& n) {
    n.Transp.Transporta.CNPJCPF = "11144477736";
  }));
  EXPECT_THAT(cpf, ::testing::ElementsAre("543-Rejeição: CPF do Transportador inválido"));
  const auto cnpj = FailuresAfter(MakeCleanNFe, Note([](TNFe& n) {
    n.Transp.Transporta.CNPJCPF = "58716523000118";
  }));
  EXPECT_THAT(cnpj, ::testing::ElementsAre("542-Rejeição: CNPJ do Transportador inválido"));
  // Twelve digits are neither, and a blank document is not checked.
  for (const char* document : {"587165230001", "   "}) {
    const auto neither = FailuresAfter(MakeCleanNFe, Note([document](TNFe& n) {
      n.Transp.Transporta.CNPJCPF = document;
    }));
    // Adds the document to the failure text, so that it is clear which of the two inputs went
    // wrong.
    EXPECT_THAT(neither, IsEmpty()) << document;
  }
}

// Readers are checked entry by entry, and there is no third case as with the carrier: a blank
// carrier document is skipped, while an empty reader fails.
TEST(BusinessRulesAuthorisedReaders, EachEntryIsCheckedByItsLength) {
  ExpectRuleCases(MakeCleanNFe,
                  {
                      {"325-Rejeição: CPF autorizado para download inválido",
                       Note([](TNFe& n) { n.autXML.New()->CNPJCPF = "11144477736"; }),
                       Note([](TNFe& n) { n.autXML.New()->CNPJCPF = "11144477735"; })},
                      {"323-Rejeição: CNPJ autorizado para download inválido",
                       Note([](TNFe& n) { n.autXML.New()->CNPJCPF = "58716523000118"; }),
                       Note([](TNFe& n) { n.autXML.New()->CNPJCPF = "58716523000119"; })},
                  });
  // One line per failing entry, in order; an entry without digits is a CPF.
  const auto failures = FailuresAfter(MakeCleanNFe, Note([](TNFe& n) {
    n.autXML.New()->CNPJCPF = "58716523000118";
    // A valid entry between two failing ones, to show that it adds no line and does not end the
    // check.
    n.autXML.New()->CNPJCPF = "11144477735";
    n.autXML.New()->CNPJCPF = "";
  }));
  // The order follows the entries and not the codes, so 323 comes before 325.
  EXPECT_THAT(failures, ::testing::ElementsAre(
                            "323-Rejeição: CNPJ autorizado para download inválido",
                            "325-Rejeição: CPF autorizado para download inválido"));
}

// The first two characters of the emitter's municipality code, 35 in 3550308, are compared with
// the state code in the settings for rule 226 and with the emitter's state for rule 273.
TEST(BusinessRulesIdentification, StateCodeIsComparedAsText) {
  // A municipality code whose first two characters are not a state code.
  const auto failures = FailuresAfter(MakeCleanNFe, Note([](TNFe& n) {
    // Zero gives only one character as text, so it matches neither side and both rules have to
    // fail.
    n.Emit.EnderEmit.cMun = 0;
  }));
  EXPECT_THAT(failures, Contains(HasSubstr("226-")));
  EXPECT_THAT(failures, Contains(HasSubstr("273-")));
  // An empty change leaves the clean note as it is and shows that the 226 message above comes from
  // the zero code.
  EXPECT_THAT(FailuresAfter(MakeCleanNFe, {}), Not(Contains(HasSubstr("226-"))));
}

}  // namespace
}  // namespace velnor::test
