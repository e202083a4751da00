// The fake answers as a homologation service: production requests are refused
// at every address and register nothing; a denied key stays denied.

#include <gtest/gtest.h>

#include "tests/fake_authority/authority_fixture.h"

namespace velnor::test {
namespace {

// Adds to the fixture a send that can choose the production address, and short forms for the
// protocol query and for voiding a range of numbers, which go to the default address.
class HomologationServiceTest : public AuthorityTest {
 protected:
  // Differs from Send just in passing production to Url; the address and the tpAmb written in the
  // message are set independently, so the tests can combine them freely.
  SoapReply SendTo(bool production, const std::string& service, const std::string& operation,
                   const std::string& message, const std::string& bodyElement = "nfeDadosMsg") {
    return fClient->Post(fAuthority->Url(service, production), ServiceNamespace(service) + "/" + operation,
                         Envelope(service, message, bodyElement));
  }
  SoapReply Query(const std::string& key) { return Send("NFeConsultaProtocolo4", "nfeConsultaNF", ProtocolQuery(key)); }
  SoapReply Void(const std::string& request) { return Send("NFeInutilizacao4", "nfeInutilizacaoNF", request); }
};

TEST_F(HomologationServiceTest, ProductionRequestsAreRefusedAtEveryAddressAndRegisterNothing) {
  NoteFields cancelled;
  cancelled.number = 7;
  // Authorised before the loop so that the refused queries and cancellations have a real note to
  // act on.
  const std::string nProt = AuthoriseNote(cancelled);
  const std::string cancelledKey = NoteKey(cancelled);
  for (const bool production : {false, true}) {
    SCOPED_TRACE(production ? "production address" : "homologation address");
    NoteFields sync, async;
    // The passes use the pairs 11 and 12, then 21 and 22, because the end of a pass authorises its
    // two numbers for good and a second use would be a duplicate.
    sync.number = production ? 21 : 11;
    async.number = sync.number + 1;
    sync.tpAmb = async.tpAmb = "1";

    SoapReply status = SendTo(production, "NFeStatusServico4", "nfeStatusServicoNF", StatusRequest("1"));
    EXPECT_EQ(status.cStat(), 252) << status.body;
    EXPECT_EQ(status.Element("xMotivo"), "Rejeição: Ambiente informado diverge do Ambiente de recebimento");
    // The answer names the authority's own environment, not the one the request asked for.
    EXPECT_EQ(status.Element("tpAmb"), "2");
    // The same address serves a homologation request, so it is the message's tpAmb that is
    // refused.
    EXPECT_EQ(SendTo(production, "NFeStatusServico4", "nfeStatusServicoNF", StatusRequest("2")).cStat(), 107);

    SoapReply sent = SendTo(production, "NFeAutorizacao4", "nfeAutorizacaoLote", Batch({SignedNote(sync)}, true));
    EXPECT_EQ(FirstProtocolStatus(sent), 252) << sent.body;
    // A refused note gets no protocol number.
    EXPECT_EQ(SoapReply({0, CURLE_OK, sent.Whole("infProt")}).Element("nProt"), "");
    // An asynchronous batch is still received with 103; the refusal of its note shows up when the
    // receipt is queried.
    SoapReply received = SendTo(production, "NFeAutorizacao4", "nfeAutorizacaoLote", Batch({SignedNote(async)}, false));
    ASSERT_EQ(received.cStat(), 103) << received.body;
    SoapReply receipt = SendTo(production, "NFeRetAutorizacao4", "nfeRetAutorizacaoLote",
                               ReceiptQuery(received.Element("nRec")));
    EXPECT_EQ(FirstProtocolStatus(receipt), 252) << receipt.body;
    // Here the query itself says production and is refused as a whole, while the query above was
    // accepted and carried the note's refusal.
    EXPECT_EQ(SendTo(production, "NFeRetAutorizacao4", "nfeRetAutorizacaoLote",
                     ReceiptQuery(received.Element("nRec"), "1")).cStat(), 252);

    EXPECT_EQ(SendTo(production, "NFeConsultaProtocolo4", "nfeConsultaNF", ProtocolQuery(cancelledKey, "1")).cStat(),
              252);
    SoapReply event = SendTo(production, "NFeRecepcaoEvento4", "nfeRecepcaoEvento",
                             EventBatch({SignedEvent(cancelledKey, "110111", 1, CancellationDetail(nProt), "1")}));
    EXPECT_EQ(FirstProtocolStatus(event, "retEvento"), 252) << event.body;
    EXPECT_EQ(SendTo(production, "NFeInutilizacao4", "nfeInutilizacaoNF", SignedVoiding(40, 41, "1")).cStat(), 252);
    EXPECT_EQ(SendTo(production, "NFeDistribuicaoDFe", "nfeDistDFeInteresse", DistributionRequest("distNSU", "0", "", "1"),
                     "nfeDistDFeInteresse").cStat(),
              252);

    // Nothing of it was registered: the same numbers, the note and the range are free.
    EXPECT_EQ(Query(NoteKey(sync)).cStat(), 217);
    // The key does not contain tpAmb, so a note registered by the refused send would be found
    // under it.
    EXPECT_EQ(Query(NoteKey(async)).cStat(), 217);
    EXPECT_EQ(Query(cancelledKey).cStat(), 100);
    // The same numbers are sent again with just the environment changed. Had a refused send been
    // registered, these would come back as duplicates instead of 100.
    sync.tpAmb = async.tpAmb = "2";
    EXPECT_EQ(FirstProtocolStatus(Authorise({SignedNote(sync)}, true)), 100);
    EXPECT_EQ(FirstProtocolStatus(Authorise({SignedNote(async)}, true)), 100);
  }
  // Done after both passes: a cancellation inside the loop would make the second pass find the
  // note cancelled instead of 100, and the range can be voided here because the refused requests
  // left it free.
  EXPECT_EQ(Void(SignedVoiding(40, 41)).cStat(), 102);
  EXPECT_EQ(FirstProtocolStatus(Events({SignedEvent(cancelledKey, "110111", 1, CancellationDetail(nProt))}),
                                "retEvento"),
            135);
}

TEST_F(HomologationServiceTest, ADeniedKeyStaysDeniedAndItsNumberTaken) {
  // Set before the first send, so that the note is registered as denied with status 110.
  fAuthority->Control("deny 110");
  SoapReply denied = Authorise({SignedNote({})}, true);
  ASSERT_EQ(FirstProtocolStatus(denied), 110) << denied.body;
  // The denial has a protocol number of its own, kept to recognise it in the query at the end.
  const std::string nProt = SoapReply({0, CURLE_OK, denied.Whole("infProt")}).Element("nProt");

  SoapReply again = Authorise({SignedNote({})}, true);
  EXPECT_EQ(FirstProtocolStatus(again), 205) << again.body;
  SoapReply protocol{0, CURLE_OK, again.Whole("infProt")};
  EXPECT_EQ(protocol.Element("xMotivo"), "Rejeição: NF-e está denegada na base de dados da SEFAZ");
  // The repeated send is a plain rejection and does not hand out the denial's protocol number
  // again.
  EXPECT_EQ(protocol.Element("nProt"), "");
  EXPECT_EQ(AnswerErrors(again, "retEnviNFe", "retEnviNFe_v4.00.xsd"), std::vector<std::string>{});

  NoteFields otherCode;
  otherCode.code = "87654321";
  // Another code gives another key for the same number, and the denied note still holds that
  // number.
  SoapReply sameNumber = Authorise({SignedNote(otherCode)}, true);
  EXPECT_EQ(FirstProtocolStatus(sameNumber), 539);
  EXPECT_NE(sameNumber.Whole("infProt").find("[chNFe:" + NoteKey({}) + "]"), std::string::npos);
  // A range from 1 to 1 covers just the denied note's number, which counts as used and cannot be
  // voided.
  EXPECT_EQ(Void(SignedVoiding(1, 1)).cStat(), 241);

  SoapReply query = Query(NoteKey({}));
  EXPECT_EQ(query.cStat(), 110);
  // The query still returns the first denial's protocol, so the later rejections have not replaced
  // it.
  EXPECT_NE(query.Whole("protNFe").find(nProt), std::string::npos);
}

}  // namespace
}  // namespace velnor::test
