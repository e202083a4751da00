// The readers of the web-service answers: answers that validate against the
// response schemas read into their fields, and bad answers give false.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "nfe/messages/batch_receipt.h"
#include "nfe/messages/csc_administration.h"
#include "nfe/messages/note_query.h"
#include "nfe/messages/registry_query.h"
#include "nfe/messages/service_status.h"
#include "platform/time/datetime.h"
#include "tests/nfe/message_fixtures.h"
#include "tests/support/xml_schema.h"

namespace velnor {
namespace {

using test::kMessageKey;
using test::kNFeXmlns;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// A std::string, so that it can be joined to literals with +.
const std::string kKey(kMessageKey);

TDateTime At(int y, int m, int d, int h, int n, int s) {
  return EncodeDate(y, m, d) + EncodeTime(h, n, s);
}

// The body goes in as it stands, so callers write entities such as &amp; themselves and keep the
// element order that the schema asks for.
std::string Root(const std::string& name, const std::string& version, const std::string& body) {
  return "<" + name + " versao=\"" + version + "\" " + std::string(kNFeXmlns) + ">" + body + "</" +
         name + ">";
}

// withMessage adds cMsg and xMsg, which only the batch answers' schema has.
std::string Protocol(const std::string& key, const std::string& cStat, const std::string& nProt,
                     bool withMessage = true) {
  // Id is "ID" followed by the protocol number. Tests compare this whole text with what the
  // readers keep, so they must take it out of the answer without reformatting it.
  return "<protNFe versao=\"4.00\"><infProt Id=\"ID" + nProt +
         "\"><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><chNFe>" + key +
         "</chNFe><dhRecbto>2019-03-20T09:30:00-03:00</dhRecbto><nProt>" + nProt +
         "</nProt><digVal>bTlaclFUS014djdBMUJsbmYvbm1OR1ZYK044PQ==</digVal><cStat>" + cStat +
         "</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>" +
         (withMessage ? "<cMsg>12</cMsg><xMsg>Mensagem &amp; aviso</xMsg>" : "") +
         "</infProt></protNFe>";
}

// ---- Service status

TEST(ServiceStatusAnswer, ReadsTheFieldsOfAValidAnswer) {
  const std::string xml = Root("retConsStatServ", "4.00",
                               "<tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic>"
                               "<cStat>107</cStat><xMotivo>Serviço em Operação</xMotivo>"
                               "<cUF>35</cUF><dhRecbto>2024-03-01T08:00:01-03:00</dhRecbto>"
                               "<tMed>1</tMed><dhRetorno>2024-03-01T09:30:00-03:00</dhRetorno>"
                               "<xObs>Manutenção programada</xObs>");
  // Checked first, so that the reader is tested on a text that the service's schema allows. An
  // error here means that the sample is wrong, not the reader.
  ASSERT_THAT(test::SchemaErrors(xml, test::Xsd4("retConsStatServ_v4.00.xsd")), IsEmpty());
  TRetConsStatServ answer;
  // The XML declaration is added after the schema check: the reader must accept an answer that
  // starts with one.
  answer.Arquivo = "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + xml;
  ASSERT_TRUE(answer.LerXml());
  EXPECT_EQ(answer.versao, "4.00");
  EXPECT_EQ(answer.tpAmb, taHomologacao);
  EXPECT_EQ(answer.verAplic, "SP_NFE_PL009_V4");
  EXPECT_EQ(answer.cStat, 107);
  EXPECT_EQ(answer.xMotivo, "Serviço em Operação");
  EXPECT_EQ(answer.cUF, 35);
  // The offset is dropped, not applied: 08:00:01-03:00 reads as 08:00:01.
  EXPECT_EQ(answer.dhRecbto, At(2024, 3, 1, 8, 0, 1));
  EXPECT_EQ(answer.tMed, 1);
  EXPECT_EQ(answer.dhRetorno, At(2024, 3, 1, 9, 30, 0));
  EXPECT_EQ(answer.xObs, "Manutenção programada");
}

TEST(ServiceStatusAnswer, OptionalFieldsAbsentAndAnswersWithoutTheRoot) {
  TRetConsStatServ answer;
  answer.Arquivo = Root("retConsStatServ", "4.00",
                               "<tpAmb>1</tpAmb><verAplic>X</verAplic><cStat>108</cStat>"
                               "<xMotivo>Paralisado</xMotivo><cUF>35</cUF>"
                               "<dhRecbto>2024-03-01T08:00:01-03:00</dhRecbto>");
  ASSERT_TRUE(answer.LerXml());
  EXPECT_EQ(answer.cStat, 108);
  // Elements that are absent leave 0, so a caller cannot tell a missing tMed from one of 0.
  EXPECT_EQ(answer.dhRetorno, 0);
  EXPECT_EQ(answer.tMed, 0);

  // Without its root the reader keeps what it had.
  for (const std::string& bad :
       {std::string(), std::string("<html>erro 500</html>"),
        answer.Arquivo.substr(0, answer.Arquivo.size() - 5)}) {
    // The list of bad texts is built before the first turn, so this assignment does not alter the
    // truncated one. That one ends in "</retConsStat", so its root never closes. The reader is the
    // one that read 108 above, which shows that a failed reading does not clear it.
    answer.Arquivo = bad;
    EXPECT_FALSE(answer.LerXml()) << bad;
    EXPECT_EQ(answer.cStat, 108);
  }
  TRetConsStatServ fresh;
  fresh.Arquivo = "<soap:Fault>falha</soap:Fault>";
  EXPECT_FALSE(fresh.LerXml());
  EXPECT_EQ(fresh.cStat, 0);
}

TEST(ServiceStatusAnswer, AFieldThatFailsGivesFalseAndKeepsTheFieldsBeforeIt) {
  TRetConsStatServ answer;
  // Here the root is whole and only the date is bad, with month 13 and day 45. The fields are
  // filled in turn until that one fails, so false does not mean that the object is untouched:
  // cStat and cUF already hold the new values.
  answer.Arquivo = Root("retConsStatServ", "4.00",
                               "<tpAmb>2</tpAmb><cStat>107</cStat><xMotivo>ok</xMotivo>"
                               "<cUF>35</cUF><dhRecbto>2024-13-45T08:00:01</dhRecbto>");
  EXPECT_FALSE(answer.LerXml());
  EXPECT_EQ(answer.cStat, 107);
  EXPECT_EQ(answer.cUF, 35);
  EXPECT_EQ(answer.dhRecbto, 0);
}

TEST(ServiceStatusAnswer, GroupSuffixNamesTheRoot) {
  // The suffix is added to the usual root name, so this reader looks for retConsStatServNFe.
  TRetConsStatServ answer("NFe");
  answer.Arquivo =
      "<retConsStatServNFe versao=\"1.00\" " + std::string(kNFeXmlns) + "><cStat>107</cStat></retConsStatServNFe>";
  ASSERT_TRUE(answer.LerXml());
  EXPECT_EQ(answer.versao, "1.00");
  EXPECT_EQ(answer.cStat, 107);
}

// ---- Batch and receipt

std::string BatchAnswer(const std::string& cStat, const std::string& receipt) {
  // The receipt argument is whatever follows dhRecbto: infRec for an accepted batch, nothing for a
  // refused one, or a protNFe for a synchronous answer.
  return Root("retEnviNFe", "4.00",
              "<tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><cStat>" + cStat +
                  "</cStat><xMotivo>Lote recebido com sucesso</xMotivo><cUF>35</cUF>"
                  "<dhRecbto>2019-03-20T09:30:00-03:00</dhRecbto>" +
                  receipt);
}

TEST(BatchAnswer, AcceptedBatchGivesItsReceipt) {
  const std::string xml =
      BatchAnswer("103", "<infRec><nRec>351000012345678</nRec><tMed>3</tMed></infRec>");
  ASSERT_THAT(test::SchemaErrors(xml, test::Xsd4("retEnviNFe_v4.00.xsd")), IsEmpty());
  TretEnvNFe answer;
  answer.Arquivo = xml;
  ASSERT_TRUE(answer.LerXml());
  EXPECT_EQ(answer.versao, "4.00");
  EXPECT_EQ(answer.tpAmb, taHomologacao);
  EXPECT_EQ(answer.verAplic, "SP_NFE_PL009_V4");
  EXPECT_EQ(answer.cStat, 103);
  EXPECT_EQ(answer.xMotivo, "Lote recebido com sucesso");
  EXPECT_EQ(answer.cUF, 35);
  EXPECT_EQ(answer.infRec.nRec, "351000012345678");
  // The infRec element holds just nRec and tMed; this time comes from the answer's own dhRecbto
  // and is copied into the receipt.
  EXPECT_EQ(answer.infRec.dhRecbto, At(2019, 3, 20, 9, 30, 0));
  EXPECT_EQ(answer.infRec.tMed, 3);
}

TEST(BatchAnswer, RefusedBatchHasNoReceipt) {
  const std::string xml = BatchAnswer("225", "");
  ASSERT_THAT(test::SchemaErrors(xml, test::Xsd4("retEnviNFe_v4.00.xsd")), IsEmpty());
  TretEnvNFe answer;
  answer.Arquivo = xml;
  // A refusal is still a good reading: true says that the answer was read, and cStat says what
  // became of the batch.
  ASSERT_TRUE(answer.LerXml());
  EXPECT_EQ(answer.cStat, 225);
  EXPECT_EQ(answer.infRec.nRec, "");
  EXPECT_EQ(answer.infRec.tMed, 0);

  TretEnvNFe none;
  // The status 103 is there in the text, but with the root left open it must not be taken over.
  none.Arquivo = "<retEnviNFe versao=\"4.00\"><cStat>103";
  EXPECT_FALSE(none.LerXml());
  EXPECT_EQ(none.cStat, 0);
}

std::string ReceiptAnswer(const std::string& cStat, const std::string& protocols) {
  return Root("retConsReciNFe", "4.00",
              "<tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><nRec>351000012345678</nRec>"
              "<cStat>" +
                  cStat +
                  "</cStat><xMotivo>Lote processado</xMotivo><cUF>35</cUF>"
                  "<dhRecbto>2019-03-20T09:30:00-03:00</dhRecbto>" +
                  protocols);
}

TEST(ReceiptAnswer, ProcessedBatchListsItsProtocolsInOrder) {
  const std::string otherKey = "35190311222333000181550010000001241000000012";
  // The two protocols differ in key, status and number, so swapped or repeated entries would show.
  const std::string first = Protocol(kKey, "100", "135190000000001");
  const std::string second = Protocol(otherKey, "302", "135190000000002");
  const std::string xml = ReceiptAnswer("104", first + second);
  ASSERT_THAT(test::SchemaErrors(xml, test::Xsd4("retConsReciNFe_v4.00.xsd")), IsEmpty());

  // This reader serves more than one kind of document, hence the argument and the general field
  // names: chDFe is filled from the chNFe element.
  TRetConsReciDFe answer("NFe");
  answer.Arquivo = xml;
  ASSERT_TRUE(answer.LerXML());
  EXPECT_EQ(answer.versao, "4.00");
  EXPECT_EQ(answer.nRec, "351000012345678");
  EXPECT_EQ(answer.cStat, 104);
  EXPECT_EQ(answer.cUF, 35);
  // ASSERT rather than EXPECT, because the lines below fetch entries 0 and 1 and must not run
  // without them.
  ASSERT_EQ(answer.ProtDFe.Count(), 2);
  const TProtDFeCollectionItem& a = *answer.ProtDFe.GetItem(0);
  // The kept text is the protocol exactly as received, still with "&amp;", while xMsg below is
  // decoded to "&".
  EXPECT_EQ(a.XMLprotDFe, first);
  EXPECT_EQ(a.Id, "ID135190000000001");
  EXPECT_EQ(a.tpAmb, taHomologacao);
  EXPECT_EQ(a.verAplic, "SP_NFE_PL009_V4");
  EXPECT_EQ(a.chDFe, kKey);
  EXPECT_EQ(a.dhRecbto, At(2019, 3, 20, 9, 30, 0));
  EXPECT_EQ(a.nProt, "135190000000001");
  EXPECT_EQ(a.digVal, "bTlaclFUS014djdBMUJsbmYvbm1OR1ZYK044PQ==");
  EXPECT_EQ(a.cStat, 100);
  EXPECT_EQ(a.xMotivo, "Autorizado o uso da NF-e");
  EXPECT_EQ(a.cMSg, 12);
  EXPECT_EQ(a.xMsg, "Mensagem & aviso");
  const TProtDFeCollectionItem& b = *answer.ProtDFe.GetItem(1);
  EXPECT_EQ(b.XMLprotDFe, second);
  EXPECT_EQ(b.chDFe, otherKey);
  EXPECT_EQ(b.cStat, 302);
}

TEST(ReceiptAnswer, ProtocolsAreReadOnlyForAProcessedBatch) {
  const std::string protocol = Protocol(kKey, "100", "135190000000001");
  struct Case {
    std::string xml;
    int entries;
  };
  // Both readings succeed. With status 105 there is nothing to list; with 104 the damaged protocol
  // still gets an entry, so that the caller can see its text and the reason in Unreadable.
  const Case cases[] = {
      {ReceiptAnswer("105", ""), 0},
      // A protNFe without infProt cannot be read: it keeps only its text.
      {ReceiptAnswer("104", "<protNFe versao=\"4.00\"></protNFe>"), 1},
  };
  for (const Case& c : cases) {
    TRetConsReciDFe answer("NFe");
    answer.Arquivo = c.xml;
    ASSERT_TRUE(answer.LerXML());
    ASSERT_EQ(answer.ProtDFe.Count(), c.entries);
    if (c.entries == 1) {
      EXPECT_EQ(answer.ProtDFe.GetItem(0)->XMLprotDFe, "<protNFe versao=\"4.00\"></protNFe>");
      EXPECT_EQ(answer.ProtDFe.GetItem(0)->chDFe, "");
      EXPECT_EQ(answer.ProtDFe.GetItem(0)->Unreadable, "protocolo (protNFe) sem infProt");
    }
  }
  // A protocol in an answer that is not 104 makes it unreadable.
  TRetConsReciDFe answer("NFe");
  answer.Arquivo = ReceiptAnswer("106", protocol);
  // This is the case where a reader raises instead of giving false: the XML is whole, but its
  // content contradicts its status. The count below shows that the protocol was not added before
  // the exception.
  EXPECT_THROW(answer.LerXML(), EUnreadableAnswer);
  EXPECT_EQ(answer.ProtDFe.Count(), 0);
}

// ---- Note query

std::string NoteAnswer(const std::string& cStat, const std::string& rest) {
  // The key stands before the rest, which holds the protocol, the cancellation and the events in
  // the order that the schema sets.
  return Root("retConsSitNFe", "4.00",
              "<tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><cStat>" + cStat +
                  "</cStat><xMotivo>Situação</xMotivo><cUF>35</cUF>"
                  "<dhRecbto>2019-03-21T11:00:00-03:00</dhRecbto><chNFe>" +
                  kKey + "</chNFe>" + rest);
}

TEST(NoteQueryAnswer, AuthorisedNoteWithItsEvents) {
  // Built without cMsg and xMsg, since the query's schema would refuse them. Tests that skip the
  // schema check can leave the default.
  const std::string protocol = Protocol(kKey, "100", "135190000000001", false);
  const std::string xml = NoteAnswer(
      "100",
      protocol + test::RegisteredEvent(kKey, "110110", "Carta de Correcao", "135190000000010") +
          test::RegisteredEvent(kKey, "210200", "Confirmacao da Operacao", "135190000000011"));
  ASSERT_THAT(test::SchemaErrors(xml, test::Xsd4("retConsSitNFe_v4.00.xsd")), IsEmpty());

  TRetConsSitNFe answer;
  // The list does not exist until an answer has been read. After a reading it does, even with no
  // events, so a null pointer and a count of 0 mean different things.
  EXPECT_EQ(answer.procEventoNFe, nullptr);
  answer.Arquivo = xml;
  ASSERT_TRUE(answer.LerXml());
  EXPECT_EQ(answer.versao, "4.00");
  EXPECT_EQ(answer.tpAmb, taHomologacao);
  EXPECT_EQ(answer.cStat, 100);
  EXPECT_EQ(answer.xMotivo, "Situação");
  EXPECT_EQ(answer.dhRecbto, At(2019, 3, 21, 11, 0, 0));
  EXPECT_EQ(answer.chNfe, kKey);
  EXPECT_EQ(answer.XMLprotNFe, protocol);
  EXPECT_EQ(answer.protNFe.chNFe, kKey);
  EXPECT_EQ(answer.protNFe.nProt, "135190000000001");
  EXPECT_EQ(answer.protNFe.dhRecbto, At(2019, 3, 20, 9, 30, 0));
  EXPECT_EQ(answer.protNFe.cStat, 100);
  EXPECT_EQ(answer.protNFe.digVal, "bTlaclFUS014djdBMUJsbmYvbm1OR1ZYK044PQ==");
  EXPECT_EQ(answer.protNFe.xMotivo, "Autorizado o uso da NF-e");
  // The status 0 marks that the answer brought no cancellation.
  EXPECT_EQ(answer.retCancNFe.cStat, 0);

  ASSERT_NE(answer.procEventoNFe, nullptr);
  ASSERT_EQ(answer.procEventoNFe->Count(), 2);
  const TRetEventoNFe& letter = answer.procEventoNFe->Items(0)->RetEventoNFe;
  EXPECT_THAT(letter.XML, StartsWith("<procEventoNFe"));
  // The type is found from the code in the event: 110110 gives teCCe, and 210200 in the second
  // event gives teManifDestConfirmacao.
  EXPECT_EQ(letter.InfEvento.tpEvento, teCCe);
  EXPECT_EQ(letter.InfEvento.chNFe, kKey);
  ASSERT_EQ(letter.retEvento.Count(), 1);
  EXPECT_EQ(letter.retEvento.GetItem(0)->RetInfEvento.nProt, "135190000000010");
  const TRetEventoNFe& confirmation = answer.procEventoNFe->Items(1)->RetEventoNFe;
  EXPECT_EQ(confirmation.InfEvento.tpEvento, teManifDestConfirmacao);
  EXPECT_EQ(confirmation.retEvento.GetItem(0)->RetInfEvento.cStat, 135);

  // A second reading replaces the list.
  answer.Arquivo = NoteAnswer("100", protocol);
  ASSERT_TRUE(answer.LerXml());
  ASSERT_NE(answer.procEventoNFe, nullptr);
  EXPECT_EQ(answer.procEventoNFe->Count(), 0);
}

TEST(NoteQueryAnswer, CancelledNoteReadsItsCancellation) {
  // This older element has a time without an offset, which must read just as those with one do.
  const std::string cancellation =
      "<retCancNFe versao=\"2.00\"><infCanc><tpAmb>2</tpAmb><verAplic>SP_NFE_PL_006</verAplic>"
      "<cStat>101</cStat><xMotivo>Cancelamento homologado</xMotivo><cUF>35</cUF><chNFe>" +
      kKey +
      "</chNFe><dhRecbto>2019-03-22T10:00:00</dhRecbto><nProt>135190000000099</nProt>"
      "</infCanc></retCancNFe>";
  const std::string xml =
      NoteAnswer("101", Protocol(kKey, "100", "135190000000001", false) + cancellation);
  ASSERT_THAT(test::SchemaErrors(xml, test::Xsd4("retConsSitNFe_v4.00.xsd")), IsEmpty());
  TRetConsSitNFe answer;
  answer.Arquivo = xml;
  ASSERT_TRUE(answer.LerXml());
  // The authorisation and the cancellation come from one answer but keep separate numbers, ending
  // in 001 and 099.
  EXPECT_EQ(answer.protNFe.nProt, "135190000000001");
  EXPECT_EQ(answer.retCancNFe.cStat, 101);
  EXPECT_EQ(answer.retCancNFe.tpAmb, taHomologacao);
  EXPECT_EQ(answer.retCancNFe.verAplic, "SP_NFE_PL_006");
  EXPECT_EQ(answer.retCancNFe.xMotivo, "Cancelamento homologado");
  EXPECT_EQ(answer.retCancNFe.cUF, 35);
  EXPECT_EQ(answer.retCancNFe.chNFE, kKey);
  EXPECT_EQ(answer.retCancNFe.dhRecbto, At(2019, 3, 22, 10, 0, 0));
  EXPECT_EQ(answer.retCancNFe.nProt, "135190000000099");

  // The next answer, not a cancellation, puts its status back to 0.
  answer.Arquivo = NoteAnswer("100", Protocol(kKey, "100", "135190000000001"));
  ASSERT_TRUE(answer.LerXml());
  EXPECT_EQ(answer.retCancNFe.cStat, 0);
  // Only the status is put back; the other fields keep the earlier cancellation. A caller must
  // therefore look at cStat before it uses any of them.
  EXPECT_EQ(answer.retCancNFe.nProt, "135190000000099");
}

TEST(NoteQueryAnswer, ProtocolIsReadOnlyForTheStatusesOfAProcessedNote) {
  for (int status : {100, 101, 104, 110, 150, 151, 155, 301, 302, 303, 217, 562}) {
    TRetConsSitNFe answer;
    // Marks both fields beforehand, so that a protocol left alone can be told from one that was
    // read.
    answer.protNFe.nProt = "anterior";
    answer.XMLprotNFe = "anterior";
    answer.Arquivo =
        NoteAnswer(std::to_string(status), Protocol(kKey, "100", "135190000000777"));
    ASSERT_TRUE(answer.LerXml()) << status;
    // The other ten statuses in the list read the protocol. For 217 and 562 the same protocol
    // stands in the answer and is passed over, yet LerXml still gives true.
    const bool read = status != 217 && status != 562;
    EXPECT_EQ(answer.protNFe.nProt, read ? "135190000000777" : "anterior") << status;
    // The text and the fields must go together: both are replaced or both stay.
    EXPECT_EQ(answer.XMLprotNFe == "anterior", !read) << status;
  }
}

TEST(NoteQueryAnswer, SynchronousBatchAnswerIsReadByItsRoot) {
  // The batch operation reads a synchronous retEnviNFe with the note query's reader.
  std::string xml = BatchAnswer("104", Protocol(kKey, "100", "135190000000001"));
  // find gives the first cStat, which is the answer's own, as the protocol comes later in the
  // text. The receipt number thus lands between verAplic and cStat, where a receipt answer has it.
  xml.insert(xml.find("<cStat>"), "<nRec>351000012345678</nRec>");
  TRetConsSitNFe answer;
  answer.Arquivo = xml;
  // The argument lists the root names to accept in place of the query's own.
  ASSERT_TRUE(answer.LerXml({"retEnviNFe", "retConsReciNFe"}));
  EXPECT_EQ(answer.cStat, 104);
  EXPECT_EQ(answer.nRec, "351000012345678");
  EXPECT_EQ(answer.protNFe.cStat, 100);
  EXPECT_EQ(answer.protNFe.cMsg, 12);
  EXPECT_EQ(answer.protNFe.xMsg, "Mensagem & aviso");
  EXPECT_EQ(answer.protNFe.chNFe, kKey);
  // The batch answer has no key of its own: the protocol's is not taken for it.
  EXPECT_EQ(answer.chNfe, "");
  // Read as a query's answer, its root is not one.
  TRetConsSitNFe query;
  query.Arquivo = xml;
  EXPECT_FALSE(query.LerXml());
  EXPECT_EQ(query.cStat, 0);
}

// ---- Registry

std::string RegistryEntry(const std::string& document, const std::string& name) {
  // The document argument is a whole element, CNPJ or CPF, so that a test chooses which of the two
  // an entry has.
  return "<infCad><IE>110042490114</IE>" + document +
         "<UF>SP</UF><cSit>1</cSit><indCredNFe>1</indCredNFe><indCredCTe>4</indCredCTe><xNome>" +
         name +
         "</xNome><xFant>Fantasia</xFant><xRegApur>NORMAL</xRegApur><CNAE>4751201</CNAE>"
         "<dIniAtiv>2001-02-03</dIniAtiv><dUltSit>2010-11-12</dUltSit><IEAtual>110042490114"
         "</IEAtual><ender><xLgr>Rua das Flores</xLgr><nro>100</nro><xCpl>Sala 2</xCpl>"
         "<xBairro>Centro</xBairro><cMun>3550308</cMun><xMun>São Paulo</xMun><CEP>1001000</CEP>"
         "</ender></infCad>";
}

std::string RegistryAnswer(const std::string& cStat, const std::string& query,
                           const std::string& entries) {
  // The query argument is the element that the service echoes back, IE or CNPJ. It stands before
  // the entries, so the readers must keep it apart from the elements of the same name inside
  // infCad.
  return Root("retConsCad", "2.00",
              "<infCons><verAplic>SP-CAD-1</verAplic><cStat>" + cStat +
                  "</cStat><xMotivo>Consulta cadastro</xMotivo><UF>SP</UF>" + query +
                  "<dhCons>2024-04-05T06:07:08-03:00</dhCons><cUF>35</cUF>" + entries +
                  "</infCons>");
}

TEST(RegistryAnswer, EntriesInOrderAndTheLastOnesDocuments) {
  const std::string xml = RegistryAnswer("111", "<IE>110042490114</IE>",
                                         RegistryEntry("<CNPJ>191</CNPJ>", "Banco &amp; Cia") +
                                             RegistryEntry("<CPF>345678909</CPF>", "Maria"));
  ASSERT_THAT(test::SchemaErrors(xml, test::Xsd4("retConsCad_v2.00.xsd")), IsEmpty());
  TRetConsCad answer;
  answer.Arquivo = xml;
  ASSERT_TRUE(answer.LerXML());
  EXPECT_EQ(answer.versao, "2.00");
  EXPECT_EQ(answer.verAplic, "SP-CAD-1");
  EXPECT_EQ(answer.cStat, 111);
  EXPECT_EQ(answer.UF, "SP");
  EXPECT_EQ(answer.IE, "110042490114");
  EXPECT_EQ(answer.dhCons, At(2024, 4, 5, 6, 7, 8));
  EXPECT_EQ(answer.cUF, 35);
  ASSERT_EQ(answer.InfCad.Count(), 2);
  const TInfCadCollectionItem& first = *answer.InfCad.GetItem(0);
  // Leading zeros are put back: 191 is filled up to the 14 digits of a CNPJ, and 345678909 below
  // to the 11 of a CPF. A document that is absent stays empty and is not filled with zeros.
  EXPECT_EQ(first.CNPJ, "00000000000191");
  EXPECT_EQ(first.CPF, "");
  EXPECT_EQ(first.xNome, "Banco & Cia");
  EXPECT_EQ(first.IE, "110042490114");
  EXPECT_EQ(first.UF, "SP");
  EXPECT_EQ(first.cSit, 1);
  EXPECT_EQ(first.indCredNFe, 1);
  EXPECT_EQ(first.indCredCTe, 4);
  EXPECT_EQ(first.xFant, "Fantasia");
  EXPECT_EQ(first.xRegApur, "NORMAL");
  EXPECT_EQ(first.CNAE, 4751201);
  EXPECT_EQ(first.dIniAtiv, EncodeDate(2001, 2, 3));
  EXPECT_EQ(first.dUltSit, EncodeDate(2010, 11, 12));
  // The entry has no dBaixa or IEUnica, so the date stays 0 and the text empty.
  EXPECT_EQ(first.dBaixa, 0);
  EXPECT_EQ(first.IEUnica, "");
  EXPECT_EQ(first.IEAtual, "110042490114");
  EXPECT_EQ(first.xLgr, "Rua das Flores");
  EXPECT_EQ(first.nro, "100");
  EXPECT_EQ(first.xCpl, "Sala 2");
  EXPECT_EQ(first.xBairro, "Centro");
  EXPECT_EQ(first.cMun, 3550308);
  EXPECT_EQ(first.xMun, "São Paulo");
  EXPECT_EQ(first.CEP, 1001000);
  EXPECT_EQ(answer.InfCad.GetItem(1)->CPF, "00345678909");
  EXPECT_EQ(answer.InfCad.GetItem(1)->CNPJ, "");
  // The answer's own documents are the last entry's.
  EXPECT_EQ(answer.CNPJ, "");
  EXPECT_EQ(answer.CPF, "00345678909");
}

TEST(RegistryAnswer, NoEntryGivesOneEmptyEntry) {
  const std::string xml = RegistryAnswer("259", "<CNPJ>191</CNPJ>", "");
  ASSERT_THAT(test::SchemaErrors(xml, test::Xsd4("retConsCad_v2.00.xsd")), IsEmpty());
  TRetConsCad answer;
  answer.Arquivo = xml;
  ASSERT_TRUE(answer.LerXML());
  EXPECT_EQ(answer.cStat, 259);
  // With no entry to take a document from, the one in the query remains, filled up to 14 digits.
  EXPECT_EQ(answer.CNPJ, "00000000000191");
  // A good reading leaves at least one entry here, so a count of 1 does not prove that a taxpayer
  // was found; cStat tells.
  ASSERT_EQ(answer.InfCad.Count(), 1);
  EXPECT_EQ(answer.InfCad.GetItem(0)->CNPJ, "");
  EXPECT_EQ(answer.InfCad.GetItem(0)->xNome, "");
  EXPECT_EQ(answer.InfCad.GetItem(0)->cSit, 0);

  TRetConsCad none;
  none.Arquivo = "<retConsCad versao=\"2.00\"><infCons><cStat>259</cStat>";
  EXPECT_FALSE(none.LerXML());
  // Nothing of a text that is no XML is read.
  EXPECT_EQ(none.versao, "");
  EXPECT_EQ(none.InfCad.Count(), 0);
}

// A query by CNPJ gives the first entry's IE; a reader used again keeps
// nothing of its earlier reading.
TEST(RegistryAnswer, IeOfTheQueryElseOfTheFirstEntryAndEachReadingFromNothing) {
  // The query has no IE here, so the answer's IE must come from an entry.
  const std::string byCnpj =
      RegistryAnswer("111", "<CNPJ>191</CNPJ>",
                     RegistryEntry("<CNPJ>191</CNPJ>", "Banco") + RegistryEntry("<CNPJ>191</CNPJ>", "Filial"));
  ASSERT_THAT(test::SchemaErrors(byCnpj, test::Xsd4("retConsCad_v2.00.xsd")), IsEmpty());
  // The entry has IE 110042490114, which differs from the query's 220000000001, so the check below
  // shows that the query's is preferred.
  const std::string byIe = RegistryAnswer("111", "<IE>220000000001</IE>", RegistryEntry("<CPF>345678909</CPF>", "Maria"));
  TRetConsCad answer;
  answer.Arquivo = byIe;
  ASSERT_TRUE(answer.LerXML());
  EXPECT_EQ(answer.IE, "220000000001");
  EXPECT_EQ(answer.CPF, "00345678909");

  // The same reader again: a leftover from byIe would show as IE 220000000001 or as a CPF.
  answer.Arquivo = byCnpj;
  ASSERT_TRUE(answer.LerXML());
  EXPECT_EQ(answer.IE, "110042490114");
  EXPECT_EQ(answer.CPF, "");
  ASSERT_EQ(answer.InfCad.Count(), 2);
  EXPECT_EQ(answer.InfCad.GetItem(0)->xNome, "Banco");

  // Neither the query nor an entry gives an IE now, so the one from the reading before must be
  // gone.
  answer.Arquivo = RegistryAnswer("259", "<CNPJ>191</CNPJ>", "");
  ASSERT_TRUE(answer.LerXML());
  EXPECT_EQ(answer.IE, "");
  EXPECT_EQ(answer.cStat, 259);
  ASSERT_EQ(answer.InfCad.Count(), 1);
  EXPECT_EQ(answer.InfCad.GetItem(0)->xNome, "");

  // The root is whole but has no infCons. The reading fails after taking versao and clearing the
  // rest, and the empty entry of a good reading is not added.
  answer.Arquivo = Root("retConsCad", "2.00", "");
  EXPECT_FALSE(answer.LerXML());
  EXPECT_EQ(answer.versao, "2.00");
  EXPECT_EQ(answer.cStat, 0);
  EXPECT_EQ(answer.UF, "");
  EXPECT_EQ(answer.CNPJ, "");
  EXPECT_EQ(answer.dhCons, 0);
  EXPECT_EQ(answer.InfCad.Count(), 0);
}

// ---- CSC administration

TEST(CscAdministrationAnswer, CodesInOrderOrOneEmptyEntry) {
  TRetAdmCSCNFCe answer;
  answer.Arquivo = Root("retAdmCscNFCe", "1.00",
                               "<tpAmb>2</tpAmb><indOp>1</indOp><cStat>150</cStat>"
                               "<xMotivo>Consulta realizada</xMotivo>"
                               "<dadosCsc><idCsc>000001</idCsc><codigoCsc>AAAA1111BBBB2222"
                               "</codigoCsc></dadosCsc><dadosCsc><idCsc>000002</idCsc>"
                               "<codigoCsc>CCCC3333DDDD4444</codigoCsc></dadosCsc>");
  ASSERT_TRUE(answer.LerXml());
  EXPECT_EQ(answer.versao, "1.00");
  EXPECT_EQ(answer.tpAmb, taHomologacao);
  // The operation is read from its number: 1 gives ioConsultaCSC, and 3 in the second answer gives
  // ioRevogaCSC.
  EXPECT_EQ(answer.indOP, ioConsultaCSC);
  EXPECT_EQ(answer.cStat, 150);
  EXPECT_EQ(answer.xMotivo, "Consulta realizada");
  ASSERT_EQ(answer.dadosCsc.Count(), 2);
  // The identifier is kept as a number, so 000001 becomes 1 and its leading zeros are lost.
  EXPECT_EQ(answer.dadosCsc.GetItem(0)->idCsc, 1);
  EXPECT_EQ(answer.dadosCsc.GetItem(1)->codigoCsc, "CCCC3333DDDD4444");

  TRetAdmCSCNFCe revoked;
  revoked.Arquivo = Root("retAdmCscNFCe", "1.00",
                                "<tpAmb>2</tpAmb><indOp>3</indOp><cStat>152</cStat>"
                                "<xMotivo>Revogado</xMotivo>");
  ASSERT_TRUE(revoked.LerXml());
  EXPECT_EQ(revoked.indOP, ioRevogaCSC);
  // As in the registry reader, an answer without codes still gets one empty entry, so callers can
  // take entry 0 after a good reading but must not count it as a code.
  ASSERT_EQ(revoked.dadosCsc.Count(), 1);
  EXPECT_EQ(revoked.dadosCsc.GetItem(0)->idCsc, 0);
  EXPECT_EQ(revoked.dadosCsc.GetItem(0)->codigoCsc, "");
}

// ---- Bad answers: every reader gives false and does not raise.

struct BadAnswerReader {
  // Shown in the failure messages, since one loop runs all the readers.
  const char* name;
  std::function<bool(const std::string&)> read;
};

// Turns a reader's parameterless method into a function from text to result. The reader type is
// deduced from the method pointer.
template <typename Reader>
std::function<bool(const std::string&)> Reading(bool (Reader::*method)()) {
  return [method](const std::string& xml) {
    // A new reader for each text, so nothing from an earlier one can influence the result. The
    // type must have a default constructor.
    Reader reader;
    reader.Arquivo = xml;
    return (reader.*method)();
  };
}

TEST(BadAnswers, EveryReaderGivesFalseWithoutRaising) {
  const BadAnswerReader readers[] = {
      {"status", Reading(&TRetConsStatServ::LerXml)},
      {"batch", Reading(&TretEnvNFe::LerXml)},
      {"receipt",
       [](const std::string& xml) {
         // Needs its own lambda because Reading cannot pass the constructor argument.
         TRetConsReciDFe reader("NFe");
         reader.Arquivo = xml;
         return reader.LerXML();
       }},
      {"note",
       [](const std::string& xml) {
         TRetConsSitNFe reader;
         reader.Arquivo = xml;
         return reader.LerXml();
       }},
      {"registry", Reading(&TRetConsCad::LerXML)},
      {"csc", Reading(&TRetAdmCSCNFCe::LerXml)},
  };
  // The fourth text opens elements that five of the readers look for and closes none of them. The
  // last needs its length of 4 given, because it begins with a zero byte, where a plain literal
  // would end.
  const std::string texts[] = {
      "",
      "não é XML",
      "<retConsStatServ versao=\"4.00\"><cStat>107",
      "<retEnviNFe><retConsReciNFe><retConsSitNFe><infCons><retAdmCscNFCe>",
      std::string("\0\xff\xfe<", 4),
  };
  for (const BadAnswerReader& reader : readers) {
    for (const std::string& text : texts) {
      // Starts as true, so a reader that raises before giving a result fails the second check as
      // well.
      bool result = true;
      EXPECT_NO_THROW(result = reader.read(text)) << reader.name;
      EXPECT_FALSE(result) << reader.name << ": " << text;
    }
  }
}

}  // namespace
}  // namespace velnor
