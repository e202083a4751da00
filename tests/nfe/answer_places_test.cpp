// The readers of every answer the program asks for take each value where the
// answer's schema puts it, in the NF-e namespace: an element of another
// namespace, or of the right name in another place, is never read as one; a
// text field holding elements makes the answer unreadable; elements of the
// NF-e namespace read the same whatever their prefix.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "nfe/dfe/unreadable_answer.h"
#include "nfe/messages/batch_receipt.h"
#include "nfe/messages/csc_administration.h"
#include "nfe/messages/distribution_answer.h"
#include "nfe/messages/note_query.h"
#include "nfe/messages/number_voiding.h"
#include "nfe/messages/registry_query.h"
#include "nfe/messages/ret_env_evento.h"
#include "nfe/messages/service_status.h"
#include "tests/nfe/message_fixtures.h"

namespace velnor {
namespace {

using test::kMessageKey;

// Tests put this on the root, and the elements inside inherit it unless they declare another
// default namespace.
const std::string kNs = "xmlns=\"http://www.portalfiscal.inf.br/nfe\"";
// On an inner element this takes that element and its unprefixed descendants out of the NF-e
// namespace, though their names stay the same.
const std::string kEvil = "xmlns=\"urn:evil\"";
const std::string kKey(kMessageKey);

// `inside` supplies the status and, where there is one, the protocol number, so each test decides
// what the protocol says.
std::string Infprot(const std::string& inside) {
  return "<infProt Id=\"ID135190000000001\"><tpAmb>2</tpAmb><verAplic>SP</verAplic><chNFe>" + kKey +
         "</chNFe><dhRecbto>2019-03-20T09:30:00-03:00</dhRecbto>" + inside + "</infProt>";
}
// `attributes` is pasted right after the version's closing quote, so a value that is not empty
// must begin with a blank.
std::string Protocol(const std::string& attributes, const std::string& inside) {
  return "<protNFe versao=\"4.00\"" + attributes + ">" + Infprot(inside) + "</protNFe>";
}
const std::string kAuthorised =
    "<nProt>135190000000001</nProt><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>";
// Unlike the authorised text, this has no nProt, so a number read beside status 539 must have come
// from another protocol.
const std::string kRefused = "<cStat>539</cStat><xMotivo>Rejeição: Duplicidade</xMotivo>";

// The batch's own status is 104, unlike the 100 and 539 of the protocols, so a value read from the
// wrong level shows up in the checks.
std::string BatchAnswer(const std::string& ns, const std::string& inside) {
  return "<retEnviNFe " + ns + " versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP</verAplic><cStat>104</cStat>"
         "<xMotivo>Lote processado</xMotivo><cUF>35</cUF><dhRecbto>2019-03-20T09:30:00-03:00</dhRecbto>" +
         inside + "</retEnviNFe>";
}

// A synchronous batch answer read as the batch operation reads it.
std::unique_ptr<TRetConsSitNFe> SynchronousAnswer(const std::string& xml) {
  auto answer = std::make_unique<TRetConsSitNFe>();
  answer->Arquivo = xml;
  // Both root names are accepted, since the answer may come as either. The result is dropped, so
  // callers see a failed reading only through fields left at 0 or empty.
  answer->LerXml({"retEnviNFe", "retConsReciNFe"});
  return answer;
}

TEST(AnswerPlaces, AProtocolOfAnotherNamespaceIsNotTheNotes) {
  // The authorised protocol of the other namespace comes first: a reader going by name alone would
  // take its status 100 and its number.
  const auto answer = SynchronousAnswer(BatchAnswer(kNs, Protocol(" " + kEvil, kAuthorised) + Protocol("", kRefused)));
  EXPECT_EQ(answer->cStat, 104);
  EXPECT_EQ(answer->protNFe.cStat, 539);
  EXPECT_EQ(answer->protNFe.nProt, "");
  // The protocol's kept XML must come from the same element as its fields, not from the first one
  // with that name.
  EXPECT_EQ(answer->XMLprotNFe.find("urn:evil"), std::string::npos) << answer->XMLprotNFe;
  // Only the foreign one: no protocol at all.
  EXPECT_EQ(SynchronousAnswer(BatchAnswer(kNs, Protocol(" " + kEvil, kAuthorised)))->protNFe.cStat, 0);
}

TEST(AnswerPlaces, AStatusInsideAnotherElementIsNotTheProtocols) {
  // The 100 inside obs stands before the real 539, so a search through all descendants would
  // report an authorised note.
  EXPECT_EQ(SynchronousAnswer(BatchAnswer(kNs, Protocol("", "<obs><cStat>100</cStat></obs>" + kRefused)))->protNFe.cStat,
            539);
  // A protocol inside another element is none either.
  const auto deeper = SynchronousAnswer(BatchAnswer(kNs, "<outro>" + Protocol("", kAuthorised) + "</outro>"));
  EXPECT_EQ(deeper->protNFe.cStat, 0);
  // The kept XML stays empty too, so the misplaced protocol cannot be picked up as text either.
  EXPECT_EQ(deeper->XMLprotNFe, "");
  // Nor is the answer's status taken from the protocol when the root has none.
  const std::string withoutStatus = "<retEnviNFe " + kNs + " versao=\"4.00\">" + Protocol("", kAuthorised) + "</retEnviNFe>";
  // The only cStat here is the protocol's 100. It must not fill in for the root's, which stays 0.
  EXPECT_EQ(SynchronousAnswer(withoutStatus)->cStat, 0);
}

TEST(AnswerPlaces, AWholeAnswerOfAnotherNamespaceReadsNothing) {
  TRetConsSitNFe answer;
  // The protocol declares no namespace of its own, so it inherits the root's and is foreign as
  // well.
  answer.Arquivo = BatchAnswer(kEvil, Protocol("", kAuthorised));
  EXPECT_FALSE(answer.LerXml({"retEnviNFe", "retConsReciNFe"}));
  EXPECT_EQ(answer.cStat, 0);
  EXPECT_EQ(answer.protNFe.cStat, 0);
  // The same text goes to the other class that reads a retEnviNFe, which must refuse it likewise.
  TretEnvNFe batch;
  batch.Arquivo = answer.Arquivo;
  EXPECT_FALSE(batch.LerXml());
  EXPECT_EQ(batch.cStat, 0);
}

TEST(AnswerPlaces, PrefixedElementsOfTheNFeNamespaceReadAsTheyAre) {
  // The prefix n is declared once, on the root. Elements match by namespace and local name, so
  // n:cStat here is the same element as a plain cStat under the default namespace.
  const std::string xml =
      "<n:retEnviNFe xmlns:n=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><n:cStat>104</n:cStat>"
      "<n:protNFe versao=\"4.00\"><n:infProt><n:tpAmb>2</n:tpAmb><n:verAplic>SP</n:verAplic><n:chNFe>" + kKey +
      "</n:chNFe><n:dhRecbto>2019-03-20T09:30:00-03:00</n:dhRecbto><n:nProt>135190000000001</n:nProt>"
      "<n:cStat>100</n:cStat><n:xMotivo>Autorizado o uso da NF-e</n:xMotivo></n:infProt></n:protNFe></n:retEnviNFe>";
  const auto answer = SynchronousAnswer(xml);
  EXPECT_EQ(answer->cStat, 104);
  EXPECT_EQ(answer->protNFe.cStat, 100);
  EXPECT_EQ(answer->protNFe.nProt, "135190000000001");
}

TEST(AnswerPlaces, ATextHoldingElementsIsUnreadable) {
  TRetConsStatServ status;
  // The 107 sits inside the reason text and differs from the answer's own 108. Joining or skipping
  // the inner element would hide that the text is malformed, so the reading throws instead.
  status.Arquivo = "<retConsStatServ " + kNs +
                          " versao=\"4.00\"><tpAmb>2</tpAmb><cStat>108</cStat><xMotivo>a<cStat>107</cStat></xMotivo>"
                          "</retConsStatServ>";
  try {
    status.LerXml();
    // FAIL returns from the test, so a reading that does not throw ends here.
    FAIL() << "lido";
  } catch (const EUnreadableAnswer& e) {
    // The message names the element at fault, and its exact wording is part of what is checked.
    EXPECT_EQ(std::string(e.what()),
              "Retorno da SEFAZ ilegível: o elemento xMotivo traz elementos onde se espera texto");
  }
  // The same in a protocol, an event's answer and a voiding's.
  TRetConsSitNFe query;
  // The status beside the broken number is a valid 100, yet the whole answer is refused rather
  // than read in part.
  query.Arquivo = "<retConsSitNFe " + kNs + " versao=\"4.00\"><cStat>100</cStat>" +
                         Protocol("", "<nProt>1<b>2</b></nProt><cStat>100</cStat>") + "</retConsSitNFe>";
  EXPECT_THROW(query.LerXml(), EUnreadableAnswer);
  TRetEventoNFe event;
  // Here the inner element is empty and adds no text; its mere presence makes chNFePend
  // unreadable.
  event.Arquivo = "<retEnvEvento " + kNs +
                         " versao=\"1.00\"><cStat>128</cStat><retEvento versao=\"1.00\"><infEvento><cStat>135</cStat>"
                         "<chNFePend>1<x/></chNFePend></infEvento></retEvento></retEnvEvento>";
  EXPECT_THROW(event.LerResposta(), EUnreadableAnswer);
  TRetInutNFe voiding;
  voiding.Arquivo = "<retInutNFe " + kNs +
                           " versao=\"4.00\"><infInut><cStat>102</cStat><nProt><x>1</x></nProt></infInut></retInutNFe>";
  EXPECT_THROW(voiding.LerRetorno(), EUnreadableAnswer);
}

TEST(AnswerPlaces, TheStatusAnswersCStatIsTheRootsChildOfTheNFe) {
  // Returns the status read from a root holding just `fields`, so that each check below varies one
  // thing: the namespace or the place of a cStat.
  const auto read = [](const std::string& ns, const std::string& fields) {
    TRetConsStatServ status;
    status.Arquivo = "<retConsStatServ " + ns + " versao=\"4.00\">" + fields + "</retConsStatServ>";
    status.LerXml();
    return status.cStat;
  };
  EXPECT_EQ(read(kNs, "<cStat " + kEvil + ">107</cStat>"), 0);
  // The foreign 107 is passed over and the search goes on to the next sibling, 108.
  EXPECT_EQ(read(kNs, "<cStat " + kEvil + ">107</cStat><cStat>108</cStat>"), 108);
  EXPECT_EQ(read(kNs, "<x><cStat>107</cStat></x><cStat>108</cStat>"), 108);
  EXPECT_EQ(read(kEvil, "<cStat>107</cStat>"), 0);
  // Here the element's prefix, not a default declaration, puts it outside the NF-e namespace.
  EXPECT_EQ(read(kNs, "<e:cStat xmlns:e=\"urn:evil\">107</e:cStat>"), 0);
}

TEST(AnswerPlaces, TheReceiptsProtocolsAreItsRootsChildren) {
  TRetConsReciDFe receipt("NFe");
  // Three protocols: one of another namespace, one nested in x, and one direct child with a decoy
  // status in obs. Only the last counts, with its own 539.
  receipt.Arquivo = "<retConsReciNFe " + kNs +
                           " versao=\"4.00\"><nRec>351000012345678</nRec><cStat>104</cStat>" +
                           Protocol(" " + kEvil, kAuthorised) + "<x>" + Protocol("", kAuthorised) + "</x>" +
                           Protocol("", "<obs><cStat>100</cStat></obs>" + kRefused) + "</retConsReciNFe>";
  ASSERT_TRUE(receipt.LerXML());
  // Fatal on a mismatch, because the next line takes item 0 without a check.
  ASSERT_EQ(receipt.ProtDFe.Count(), 1);
  EXPECT_EQ(receipt.ProtDFe.GetItem(0)->cStat, 539);
  EXPECT_EQ(receipt.nRec, "351000012345678");
}

TEST(AnswerPlaces, TheBatchsReceiptIsInItsInfRec) {
  TretEnvNFe batch;
  // Two wrong numbers come before the right one: 999 in an infRec of another namespace, and 888
  // directly under the root.
  batch.Arquivo = "<retEnviNFe " + kNs +
                         " versao=\"4.00\"><cStat>103</cStat><infRec " + kEvil +
                         "><nRec>999</nRec></infRec><nRec>888</nRec><infRec><nRec>351000012345678</nRec>"
                         "<tMed>2</tMed></infRec></retEnviNFe>";
  ASSERT_TRUE(batch.LerXml());
  EXPECT_EQ(batch.infRec.nRec, "351000012345678");
  EXPECT_EQ(batch.infRec.tMed, 2);
}

TEST(AnswerPlaces, TheQuerysEventsAreTheRootsProcEventoNFe) {
  const std::string event = test::RegisteredEvent(kMessageKey, "110110", "Carta de Correcao", "135190000000010");
  std::string foreign = event;
  // Only the first declaration in the event is swapped. It must be spelt exactly as in kNs:
  // otherwise find gives npos and replace throws.
  foreign.replace(foreign.find(kNs), kNs.size(), kEvil);
  TRetConsSitNFe query;
  // The event appears three times: foreign, nested in x, and directly under the root. A count of 1
  // shows that only the last was taken.
  query.Arquivo = "<retConsSitNFe " + kNs + " versao=\"4.00\"><cStat>100</cStat>" + Protocol("", kAuthorised) +
                         foreign + "<x>" + event + "</x>" + event + "</retConsSitNFe>";
  ASSERT_TRUE(query.LerXml());
  ASSERT_EQ(query.procEventoNFe->Count(), 1);
  // A reference into the query's own list, valid while `query` lives and the list is unchanged.
  const TRetEventoNFe& read = query.procEventoNFe->Items(0)->RetEventoNFe;
  EXPECT_EQ(read.InfEvento.tpEvento, teCCe);
  ASSERT_EQ(read.retEvento.Count(), 1);
  EXPECT_EQ(read.retEvento.GetItem(0)->RetInfEvento.nProt, "135190000000010");
  EXPECT_EQ(read.signature.DigestValue, "AAAA");
}

TEST(AnswerPlaces, TheEventAnswersEntriesAreItsRetEventos) {
  // The entries differ in status and number, 135 for the two misplaced ones and 573 for the real
  // one, so the values read tell which entry was taken.
  const auto entry = [](const std::string& attributes, const std::string& cStat, const std::string& nProt) {
    return "<retEvento versao=\"1.00\"" + attributes + "><infEvento><cStat>" + cStat + "</cStat><chNFe>" + kKey +
           "</chNFe><tpEvento>110110</tpEvento><nSeqEvento>1</nSeqEvento><nProt>" + nProt +
           "</nProt></infEvento></retEvento>";
  };
  TRetEventoNFe answer;
  answer.Arquivo = "<retEnvEvento " + kNs + " versao=\"1.00\"><idLote>1</idLote><cStat>128</cStat>" +
                          entry(" " + kEvil, "135", "1") + "<x>" + entry("", "135", "2") + "</x>" +
                          entry("", "573", "") + "</retEnvEvento>";
  ASSERT_TRUE(answer.LerResposta());
  EXPECT_EQ(answer.cStat, 128);
  ASSERT_EQ(answer.retEvento.Count(), 1);
  EXPECT_EQ(answer.retEvento.GetItem(0)->RetInfEvento.cStat, 573);
  // A refusal has no number.
  EXPECT_EQ(answer.retEvento.GetItem(0)->RetInfEvento.nProt, "");
  // The event service's answer is a retEnvEvento: a stored event is none.
  TRetEventoNFe stored;
  stored.Arquivo = test::RegisteredEvent(kMessageKey, "110110", "Carta de Correcao", "1");
  // LerResposta wants a retEnvEvento root, so a registered event is refused and its status stays
  // 0.
  EXPECT_FALSE(stored.LerResposta());
  EXPECT_EQ(stored.cStat, 0);
}

TEST(AnswerPlaces, TheVoidingsFieldsAreItsInfInuts) {
  TRetInutNFe voiding;
  // The first infInut belongs to another namespace and reports 102. The voiding must read as the
  // 241 of the second, not as done.
  voiding.Arquivo = "<retInutNFe " + kNs + " versao=\"4.00\"><infInut " + kEvil +
                           "><cStat>102</cStat></infInut><infInut><cStat>241</cStat><xMotivo>Rejeição</xMotivo>"
                           "</infInut></retInutNFe>";
  ASSERT_TRUE(voiding.LerRetorno());
  EXPECT_EQ(voiding.cStat, 241);
  // As the service's answer, a stored voiding is none.
  TRetInutNFe stored;
  stored.Arquivo = "<ProcInutNFe " + kNs + " versao=\"4.00\"><retInutNFe versao=\"4.00\"><infInut>"
                          "<cStat>102</cStat></infInut></retInutNFe></ProcInutNFe>";
  // The two readers differ by root: LerRetorno refuses the stored ProcInutNFe, while LerXml finds
  // the retInutNFe inside it and reads 102 from the same object.
  EXPECT_FALSE(stored.LerRetorno());
  EXPECT_EQ(stored.cStat, 0);
  EXPECT_TRUE(stored.LerXml());
  EXPECT_EQ(stored.cStat, 102);
}

TEST(AnswerPlaces, TheRegistrysEntriesAndAddressesAreAtTheirPlaces) {
  TRetConsCad registry;
  // The second entry has two xLgr elements. FORA lies directly under infCad, where the address
  // does not belong; RUA A lies in ender and is the one kept.
  registry.Arquivo = "<retConsCad " + kNs + " versao=\"2.00\"><infCons><cStat>111</cStat>"
                            "<infCad " + kEvil + "><xNome>OUTRO</xNome></infCad>"
                            "<infCad><xNome>EMPRESA</xNome><xLgr>FORA</xLgr><ender><xLgr>RUA A</xLgr>"
                            "<cMun>3550308</cMun></ender></infCad></infCons></retConsCad>";
  ASSERT_TRUE(registry.LerXML());
  ASSERT_EQ(registry.InfCad.Count(), 1);
  EXPECT_EQ(registry.InfCad.GetItem(0)->xNome, "EMPRESA");
  EXPECT_EQ(registry.InfCad.GetItem(0)->xLgr, "RUA A");
  EXPECT_EQ(registry.InfCad.GetItem(0)->cMun, 3550308);
}

TEST(AnswerPlaces, TheCscsAreTheRootsDadosCsc) {
  TRetAdmCSCNFCe csc;
  // The dadosCsc with id 9 is foreign and comes first, so reading it would change both the count
  // and the first id.
  csc.Arquivo = "<retAdmCscNFCe " + kNs + " versao=\"1.00\"><tpAmb>2</tpAmb><indOp>1</indOp><cStat>150</cStat>"
                       "<dadosCsc " + kEvil + "><idCsc>9</idCsc></dadosCsc><dadosCsc><idCsc>1</idCsc>"
                       "<codigoCsc>ABC</codigoCsc></dadosCsc></retAdmCscNFCe>";
  ASSERT_TRUE(csc.LerXml());
  ASSERT_EQ(csc.dadosCsc.Count(), 1);
  EXPECT_EQ(csc.dadosCsc.GetItem(0)->idCsc, 1);
  EXPECT_EQ(csc.cStat, 150);
}

TEST(AnswerPlaces, TheDistributionsDocumentsAreItsBatchsDocZips) {
  TRetDistDFeInt answer("NFe");
  // One docZip hangs directly under the root, and the other lies in a loteDistDFeInt of another
  // namespace. Neither is at the schema's place, so the list stays empty.
  answer.Arquivo = "<retDistDFeInt " + kNs + " versao=\"1.01\"><tpAmb>2</tpAmb><cStat>138</cStat>"
                          "<docZip NSU=\"1\" schema=\"resNFe_v1.01.xsd\">x</docZip><loteDistDFeInt "
                          "xmlns=\"urn:evil\"><docZip NSU=\"2\" schema=\"resNFe_v1.01.xsd\">x</docZip></loteDistDFeInt>"
                          "</retDistDFeInt>";
  // An answer without documents still counts as read: the result is true and the status is kept.
  ASSERT_TRUE(answer.LerXml());
  EXPECT_EQ(answer.cStat, 138);
  EXPECT_EQ(answer.docZip.Count(), 0);
  TRetDistDFeInt foreign("NFe");
  foreign.Arquivo = "<retDistDFeInt " + kEvil + " versao=\"1.01\"><cStat>138</cStat></retDistDFeInt>";
  // With a foreign root nothing is read, not even the status, and the caller gets false.
  EXPECT_FALSE(foreign.LerXml());
  EXPECT_EQ(foreign.cStat, 0);
}

}  // namespace
}  // namespace velnor
