/*
 * Events signed for notes of the test company are posted to the fake authority, and the status,
 * reason and schema of each answer are checked. Most tests authorise a note first, since
 * cancellations, corrections and manifestations are judged against the notes and events already
 * held. The order of the sends within a test therefore matters: an event registered by one line
 * decides the status expected on a later one. Send1 returns the status and leaves the reason in
 * fReason, which the next Send1 overwrites.
 */
#include <gtest/gtest.h>

#include "tests/fake_authority/authority_fixture.h"
#include "tests/support/test_pki.h"

namespace velnor::test {
namespace {

class EventsTest : public AuthorityTest {
 protected:
  // The retEvento status of one event sent alone, its answer checked against
  // the schema; its reason goes to fReason.
  int Send1(const std::string& event, const std::string& answerSchema = "retEnvEvento_v1.00.xsd") {
    SoapReply reply = Events({event});
    // The batch is expected to be processed even when its event is refused; the event's own status
    // is read from retEvento.
    EXPECT_EQ(reply.cStat(), 128) << reply.body;
    EXPECT_EQ(AnswerErrors(reply, "retEnvEvento", answerSchema), std::vector<std::string>{});
    fReason = SoapReply{0, CURLE_OK, reply.Whole("retEvento")}.Element("xMotivo");
    // The element's text comes back with its XML escapes, so quotes are restored before reasons
    // are compared. The replacement contains no escape itself, so the loop ends.
    for (std::size_t at; (at = fReason.find("&quot;")) != std::string::npos;) fReason.replace(at, 6, "\"");
    return FirstProtocolStatus(reply, "retEvento");
  }
  // A manifestation of the test company, as the recipient, to the national environment.
  int Manifest(const std::string& key, const std::string& tpEvento, int sequence = 1) {
    return Send1(SignedEvent(key, tpEvento, sequence, ManifestationDetail(tpEvento), "2", "91"));
  }
  // Authorises note `number` of the test company to itself; its key.
  std::string ReceivedNote(long number) {
    NoteFields toCompany;
    toCompany.number = number;
    toCompany.recipient = TestPki().cnpj;
    AuthoriseNote(toCompany);
    return NoteKey(toCompany);
  }
  // The key follows from the default fields, so it is known before the note is authorised, and a
  // test can use it for a note the authority does not hold yet.
  std::string fKey = NoteKey({});
  std::string fReason;
};

TEST_F(EventsTest, CancellationIsCheckedAgainstTheNotesHeld) {
  EXPECT_EQ(Send1(SignedEvent(fKey, "110111", 1, CancellationDetail("135260000000001"))), 494) << "unknown note";
  std::string nProt = AuthoriseNote({});
  EXPECT_EQ(Send1(SignedEvent(fKey, "110111", 1, CancellationDetail("135260000000999"))), 222) << "other protocol";
  // Kept in a variable so that the identical signed event can be sent a second time below.
  std::string cancellation = SignedEvent(fKey, "110111", 1, CancellationDetail(nProt));
  // Sent through Events because the registration's nProt is wanted, and Send1 gives back just the
  // status.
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
  // The next sequence number is a new event, so a second correction of the same note is accepted.
  EXPECT_EQ(Send1(SignedEvent(fKey, "110110", 2, CorrectionDetail("Peso bruto corrigido para 10 kg"))), 135);
}

TEST_F(EventsTest, ManifestationsComeFromTheRecipientAndEpecIsRegistered) {
  AuthoriseNote({});  // to another company
  // The default note's recipient is not the test company, so its manifestation is refused with
  // 575.
  EXPECT_EQ(Send1(SignedEvent(fKey, "210210", 1, ManifestationDetail("210210"), "2", "91")), 575);
  const std::string received = ReceivedNote(2);
  EXPECT_EQ(Manifest(received, "210210"), 135);
  EXPECT_EQ(Manifest(received, "210210"), 573);
  // Duplicates are counted by event type: 210210 is already registered, yet 210200 with the same
  // sequence is accepted.
  EXPECT_EQ(Manifest(received, "210200"), 135);
  NoteFields later;
  // Number 7 is not authorised in this test, so the EPEC arrives for a note the authority does not
  // hold and is answered 136 instead of 135.
  later.number = 7;
  std::string epec =
      "<descEvento>EPEC</descEvento><cOrgaoAutor>35</cOrgaoAutor><tpAutor>1</tpAutor><verAplic>TESTE</verAplic>"
      "<dhEmi>2026-03-10T09:55:00-03:00</dhEmi><tpNF>1</tpNF><IE>111111111111</IE><dest><UF>RS</UF>"
      "<CNPJ>58716523000119</CNPJ><vNF>100.00</vNF><vICMS>0.00</vICMS><vST>0.00</vST></dest>";
  // Its answer is of the EPEC schema, the author's state in it.
  const std::string epecEvent = SignedEvent(NoteKey(later), "110140", 1, epec, "2", "91");
  EXPECT_EQ(Send1(epecEvent, "retEnvEPEC_v1.00.xsd"), 136);
  EXPECT_EQ(Send1(epecEvent, "retEnvEPEC_v1.00.xsd"), 573);
}

TEST_F(EventsTest, ManifestationsFollowTheOrderOfTheEventTable) {
  constexpr const char* kAfterFinal =
      "Rejeição: Evento de Ciência da Emissão informado após a manifestação final do destinatário";
  const std::string confirmed = ReceivedNote(11);
  // Sequence 2 is refused although no event is registered yet, so the limit does not depend on
  // earlier ones.
  EXPECT_EQ(Manifest(confirmed, "210210", 2), 594);
  EXPECT_EQ(fReason, "Rejeição: O número de sequencia do evento informado é maior que o permitido");
  EXPECT_EQ(Manifest(confirmed, "210200"), 135);
  EXPECT_EQ(Manifest(confirmed, "210210"), 655);
  EXPECT_EQ(fReason, kAfterFinal);
  // A second note is needed, as the first already has its final manifestation.
  const std::string unknown = ReceivedNote(12);
  EXPECT_EQ(Manifest(unknown, "210220"), 135);
  EXPECT_EQ(Manifest(unknown, "210210"), 655);
  EXPECT_EQ(fReason, kAfterFinal);

  NoteFields toCancel;
  toCancel.number = 13;
  toCancel.recipient = TestPki().cnpj;
  // Written out instead of calling ReceivedNote, which returns the key but not the protocol number
  // the cancellation needs.
  const std::string nProt = AuthoriseNote(toCancel);
  const std::string cancelled = NoteKey(toCancel);
  ASSERT_EQ(Send1(SignedEvent(cancelled, "110111", 1, CancellationDetail(nProt))), 135);
  EXPECT_EQ(Manifest(cancelled, "210210"), 650);
  EXPECT_EQ(fReason, "Rejeição: Evento de \"Ciência da Emissão\" para NF-e Cancelada ou Denegada");
  // The status differs with the event type: 650 for 210210 and 651 for 210220.
  EXPECT_EQ(Manifest(cancelled, "210220"), 651);
  EXPECT_EQ(fReason, "Rejeição: Evento de \"Desconhecimento da Operação\" para NF-e Cancelada ou Denegada");
}

TEST_F(EventsTest, SignatureEnvironmentAndKeyAreCheckedPerEvent) {
  std::string nProt = AuthoriseNote({});
  std::string changed = SignedEvent(fKey, "110111", 1, CancellationDetail(nProt));
  // One letter changes after signing and the length stays, so the event still fits its schema but
  // not its digest.
  changed.replace(changed.find("Pedido"), 6, "Pedida");
  EXPECT_EQ(Send1(changed), 297);
  EXPECT_EQ(Send1(SignedEvent(fKey, "110111", 1, CancellationDetail(nProt), "1")), 252);
  std::string badDigit = fKey.substr(0, 43) + static_cast<char>('0' + (fKey[43] - '0' + 1) % 10);
  // No note is held under this key either, but the expected 236 shows that the digit is checked
  // before the note is looked up.
  EXPECT_EQ(Send1(SignedEvent(badDigit, "110111", 1, CancellationDetail(nProt))), 236);
}

TEST_F(EventsTest, BatchOutsideItsSchemaIsRejectedWhole) {
  // The text short is no protocol number, so the event breaks the schema and the batch gets 215
  // with no retEvento, unlike the refusals above, which come inside a processed batch.
  std::string event = SignedEvent(fKey, "110111", 1, CancellationDetail("short"));
  SoapReply reply = Events({event});
  EXPECT_EQ(reply.cStat(), 215) << reply.body;
  EXPECT_EQ(reply.Whole("retEvento"), "");
  EXPECT_EQ(AnswerErrors(reply, "retEnvEvento", "retEnvEvento_v1.00.xsd"), std::vector<std::string>{});
}

}  // namespace
}  // namespace velnor::test
