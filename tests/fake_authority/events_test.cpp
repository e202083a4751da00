#include <gtest/gtest.h>

#include "tests/fake_authority/authority_fixture.h"
#include "tests/support/test_pki.h"

namespace velnor::test {
namespace {

class EventsTest : public AuthorityTest {
 protected:
  // The retEvento status of one event sent alone, its answer checked against the schema.
  int Send1(const std::string& event) {
    SoapReply reply = Events({event});
    EXPECT_EQ(reply.cStat(), 128) << reply.body;
    EXPECT_EQ(AnswerErrors(reply, "retEnvEvento", "retEnvEvento_v1.00.xsd"), std::vector<std::string>{});
    return FirstProtocolStatus(reply, "retEvento");
  }
  std::string fKey = NoteKey({});
};

TEST_F(EventsTest, CancellationIsCheckedAgainstTheNotesHeld) {
  EXPECT_EQ(Send1(SignedEvent(fKey, "110111", 1, CancellationDetail("135260000000001"))), 494) << "unknown note";
  std::string nProt = AuthoriseNote({});
  EXPECT_EQ(Send1(SignedEvent(fKey, "110111", 1, CancellationDetail("135260000000999"))), 222) << "other protocol";
  std::string cancellation = SignedEvent(fKey, "110111", 1, CancellationDetail(nProt));
  SoapReply registered = Events({cancellation});
  EXPECT_EQ(FirstProtocolStatus(registered, "retEvento"), 135);
  SoapReply answer{0, CURLE_OK, registered.Whole("retEvento")};
  EXPECT_EQ(answer.Element("nProt").size(), 15u);
  EXPECT_EQ(Send1(cancellation), 573) << "second cancellation";
  EXPECT_EQ(Send1(SignedEvent(fKey, "110110", 1, CorrectionDetail("Endereco de entrega corrigido"))), 580)
      << "correction of a cancelled note";
}

TEST_F(EventsTest, CorrectionLettersTakeEachSequenceOnce) {
  AuthoriseNote({});
  std::string first = SignedEvent(fKey, "110110", 1, CorrectionDetail("Endereco de entrega corrigido"));
  EXPECT_EQ(Send1(first), 135);
  EXPECT_EQ(Send1(first), 573);
  EXPECT_EQ(Send1(SignedEvent(fKey, "110110", 2, CorrectionDetail("Peso bruto corrigido para 10 kg"))), 135);
}

TEST_F(EventsTest, ManifestationsComeFromTheRecipientAndEpecIsRegistered) {
  AuthoriseNote({});  // to another company
  EXPECT_EQ(Send1(SignedEvent(fKey, "210210", 1, ManifestationDetail("210210"), "2", "91")), 575);
  NoteFields toCompany;
  toCompany.number = 2;
  toCompany.recipient = TestPki().cnpj;
  AuthoriseNote(toCompany);
  const std::string received = NoteKey(toCompany);
  EXPECT_EQ(Send1(SignedEvent(received, "210210", 1, ManifestationDetail("210210"), "2", "91")), 135);
  EXPECT_EQ(Send1(SignedEvent(received, "210210", 1, ManifestationDetail("210210"), "2", "91")), 573);
  EXPECT_EQ(Send1(SignedEvent(received, "210200", 1, ManifestationDetail("210200"), "2", "91")), 135);
  NoteFields later;
  later.number = 7;
  std::string epec =
      "<descEvento>EPEC</descEvento><cOrgaoAutor>35</cOrgaoAutor><tpAutor>1</tpAutor><verAplic>TESTE</verAplic>"
      "<dhEmi>2026-03-10T09:55:00-03:00</dhEmi><tpNF>1</tpNF><IE>111111111111</IE><dest><UF>RS</UF>"
      "<CNPJ>58716523000119</CNPJ><vNF>100.00</vNF><vICMS>0.00</vICMS><vST>0.00</vST></dest>";
  EXPECT_EQ(Send1(SignedEvent(NoteKey(later), "110140", 1, epec, "2", "91")), 136);
}

TEST_F(EventsTest, SignatureEnvironmentAndKeyAreCheckedPerEvent) {
  std::string nProt = AuthoriseNote({});
  std::string changed = SignedEvent(fKey, "110111", 1, CancellationDetail(nProt));
  changed.replace(changed.find("Pedido"), 6, "Pedida");
  EXPECT_EQ(Send1(changed), 297);
  EXPECT_EQ(Send1(SignedEvent(fKey, "110111", 1, CancellationDetail(nProt), "1")), 252);
  std::string badDigit = fKey.substr(0, 43) + static_cast<char>('0' + (fKey[43] - '0' + 1) % 10);
  EXPECT_EQ(Send1(SignedEvent(badDigit, "110111", 1, CancellationDetail(nProt))), 236);
}

TEST_F(EventsTest, BatchOutsideItsSchemaIsRejectedWhole) {
  std::string event = SignedEvent(fKey, "110111", 1, CancellationDetail("short"));
  SoapReply reply = Events({event});
  EXPECT_EQ(reply.cStat(), 215) << reply.body;
  EXPECT_EQ(reply.Whole("retEvento"), "");
  EXPECT_EQ(AnswerErrors(reply, "retEnvEvento", "retEnvEvento_v1.00.xsd"), std::vector<std::string>{});
}

}  // namespace
}  // namespace velnor::test
