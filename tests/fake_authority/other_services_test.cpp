/*
 * Exercises the fake authority's services beyond authorisation: voiding number ranges, handing out
 * documents, the company registry and the CSC. Tests send a built request, compare the status code
 * and in many cases check the answer against its XML schema. The distribution tests first
 * authorise notes or register events, since these create the documents that later queries return.
 * The order of steps therefore matters: it decides which NSU a document gets and what counts as
 * new for a party.
 */
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <zlib.h>

#include <regex>

#include "tests/fake_authority/authority_fixture.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_pki.h"
#include "tests/support/xml_schema.h"

namespace velnor::test {
namespace {

// Turns the content of a docZip back into XML: base64 decoding first, then decompression.
std::string Unpack(const std::string& base64) {
  // Decoded data takes three bytes for four characters, so a buffer as long as the input has room
  // enough.
  std::string packed(base64.size(), '\0');
  // The count returned includes the zero bytes that stand for "=" padding: 8 characters ending in
  // "==" give 6, of which 4 are data. The extra bytes do no harm, because inflate stops at the end
  // of the compressed stream. Malformed base64 returns -1, which makes the resize below throw.
  int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(packed.data()),
                               reinterpret_cast<const unsigned char*>(base64.data()), static_cast<int>(base64.size()));
  packed.resize(static_cast<std::size_t>(length));
  z_stream stream{};
  // 15 is the largest window, and adding 32 makes zlib recognise a gzip or a zlib header by
  // itself.
  inflateInit2(&stream, 15 + 32);
  stream.next_in = reinterpret_cast<Bytef*>(packed.data());
  stream.avail_in = static_cast<uInt>(packed.size());
  // Everything is unpacked in one inflate call, so a document has to fit in these 1,048,576 bytes.
  std::string text(1 << 20, '\0');
  stream.next_out = reinterpret_cast<Bytef*>(text.data());
  stream.avail_out = static_cast<uInt>(text.size());
  inflate(&stream, Z_FINISH);
  // Cuts the buffer down to the bytes actually written.
  text.resize(stream.total_out);
  inflateEnd(&stream);
  return text;
}

class VoidingTest : public AuthorityTest {
 protected:
  SoapReply Void(const std::string& request) { return Send("NFeInutilizacao4", "nfeInutilizacaoNF", request); }
};

TEST_F(VoidingTest, RangesAreVoidedOnceAndNeverOverUsedNumbers) {
  // Uses up number 1, which the range 1 to 5 below then runs into.
  AuthoriseNote({});  // number 1
  // The rows depend on their order. The first voids 10 to 20; only then is the same range a repeat
  // (563) and 15 to 30 an overlap, through 15 to 20 (256).
  struct Case {
    const char* what;
    std::string request;
    int cStat;
  } cases[] = {
      {"free range", SignedVoiding(10, 20), 102},
      {"the same range again", SignedVoiding(10, 20), 563},
      {"overlapping range", SignedVoiding(15, 30), 256},
      {"range holding an authorised number", SignedVoiding(1, 5), 241},
      {"production sent to homologation", SignedVoiding(40, 41, "1"), 252},
      {"one byte changed after signing",
       [] {
         // The range 50 to 51 is free and the replacement has the same length, so the broken
         // digest is the only fault.
         std::string request = SignedVoiding(50, 51);
         request.replace(request.find("Numeros"), 7, "Numerus");
         return request;
       }(),
       297},
  };
  for (const auto& c : cases) {
    SoapReply reply = Void(c.request);
    EXPECT_EQ(reply.cStat(), c.cStat) << c.what << "\n" << reply.body;
    // Refusals are checked against the schema too, not only the accepted request.
    EXPECT_EQ(AnswerErrors(reply, "retInutNFe", "retInutNFe_v4.00.xsd"), std::vector<std::string>{}) << c.what;
  }
  NoteFields voided;
  // 12 lies inside the voided range 10 to 20, so authorisation must refuse a note that is
  // otherwise good.
  voided.number = 12;
  EXPECT_EQ(FirstProtocolStatus(Authorise({SignedNote(voided)}, true)), 206);
}

class DistributionTest : public AuthorityTest {
 protected:
  // With `cnpj` empty the query is made for the test company, which is also the issuer of the
  // notes in these tests.
  SoapReply Distribute(const std::string& byWhat, const std::string& value, const std::string& cnpj = "") {
    return Send("NFeDistribuicaoDFe", "nfeDistDFeInteresse", DistributionRequest(byWhat, value, cnpj),
                "nfeDistDFeInteresse");
  }
};

// The schema of each docZip of the reply, and the documents unpacked.
std::vector<std::string> DocumentSchemas(const SoapReply& reply) {
  std::vector<std::string> schemas;
  static const std::regex schema("<docZip NSU=\"[0-9]+\" schema=\"([^\"]+)\">");
  // The iterator points into reply.body, so the matches are copied out while the reply exists. A
  // default-constructed iterator marks the end, and a reply without docZip gives an empty list.
  for (std::sregex_iterator it(reply.body.begin(), reply.body.end(), schema), end; it != end; ++it)
    schemas.push_back((*it)[1]);
  return schemas;
}
std::vector<std::string> Documents(const SoapReply& reply) {
  std::vector<std::string> documents;
  // Base64 has no "<", so each match ends at its own closing tag. Documents come in the same order
  // as in DocumentSchemas, and equal indexes mean the same docZip.
  static const std::regex packed("<docZip [^>]*>([^<]*)</docZip>");
  for (std::sregex_iterator it(reply.body.begin(), reply.body.end(), packed), end; it != end; ++it)
    documents.push_back(Unpack((*it)[1]));
  return documents;
}

TEST_F(DistributionTest, HandsEachPartyWhatItsRoleAllows) {
  const std::string cpf = TestPki().cpf;
  NoteFields toPerson;
  // A recipient with a CPF is a different party from the issuing company, so the two can be
  // queried separately.
  toPerson.recipient = cpf;
  const std::string nProt = AuthoriseNote(toPerson);
  const std::string key = NoteKey(toPerson);
  const auto schemaErrors = [](const std::string& document, const std::string& xsd) {
    return SchemaErrors(document, SchemasDir() / "PL_009_V4" / xsd);
  };

  // The issuer gets none of its own documents; the recipient the note's summary.
  EXPECT_EQ(Distribute("distNSU", "0").cStat(), 137);
  // 137 is the answer when there is nothing to hand out and 138 the one with documents.
  EXPECT_EQ(Distribute("consChNFe", key).cStat(), 137);
  const SoapReply summary = Distribute("distNSU", "0", cpf);
  EXPECT_EQ(summary.cStat(), 138) << summary.body;
  EXPECT_EQ(AnswerErrors(summary, "retDistDFeInt", "retDistDFeInt_v1.01.xsd"), std::vector<std::string>{});
  // ASSERT and not EXPECT, because the next step takes element 0 and an empty list has none.
  ASSERT_EQ(DocumentSchemas(summary), std::vector<std::string>{"resNFe_v1.01.xsd"});
  EXPECT_EQ(schemaErrors(Documents(summary)[0], "resNFe_v1.01.xsd"), std::vector<std::string>{});
  EXPECT_EQ(DocumentSchemas(Distribute("consChNFe", key, cpf)), std::vector<std::string>{"resNFe_v1.01.xsd"});

  // Awareness releases the complete note to the recipient; its own event stays
  // with the issuer.
  ASSERT_EQ(FirstProtocolStatus(Events({SignedEvent(key, "210210", 1, ManifestationDetail("210210"), "2", "91", cpf)}),
                                "retEvento"),
            135);
  // Asking from the summary's ultNSU returns only what came later. The complete note arrives as a
  // new document with a higher NSU and does not replace the summary.
  const SoapReply complete = Distribute("distNSU", summary.Element("ultNSU"), cpf);
  ASSERT_EQ(DocumentSchemas(complete), std::vector<std::string>{"procNFe_v4.00.xsd"});
  EXPECT_NE(Documents(complete)[0].find("<nProt>" + nProt + "</nProt>"), std::string::npos);
  EXPECT_EQ(DocumentSchemas(Distribute("consChNFe", key, cpf)), std::vector<std::string>{"procNFe_v4.00.xsd"});
  // Starting from 0 shows that the event is all the issuer has: its own note was not put in its
  // queue.
  const SoapReply event = Distribute("distNSU", "0");
  ASSERT_EQ(DocumentSchemas(event), std::vector<std::string>{"procEventoNFe_v1.00.xsd"});
  EXPECT_NE(Documents(event)[0].find("<tpEvento>210210</tpEvento>"), std::string::npos);

  // The issuer's cancellation reaches the recipient only.
  ASSERT_EQ(FirstProtocolStatus(Events({SignedEvent(key, "110111", 1, CancellationDetail(nProt))}), "retEvento"), 135);
  // Each party goes on from its own last NSU: the issuer from the event's, the recipient below
  // from the complete note's.
  EXPECT_EQ(Distribute("distNSU", event.Element("ultNSU")).cStat(), 137);
  const SoapReply cancellation = Distribute("distNSU", complete.Element("ultNSU"), cpf);
  ASSERT_EQ(DocumentSchemas(cancellation), std::vector<std::string>{"procEventoNFe_v1.00.xsd"});
  EXPECT_NE(Documents(cancellation)[0].find("<tpEvento>110111</tpEvento>"), std::string::npos);
}

TEST_F(DistributionTest, ConfirmationReleasesTheNoteNonRecognitionDoesNot) {
  const std::string cpf = TestPki().cpf;
  NoteFields first, second;
  first.recipient = second.recipient = cpf;
  // A different number gives the second note its own key, so each can get its own manifestation.
  second.number = 2;
  AuthoriseNote(first);
  AuthoriseNote(second);
  const auto manifest = [&](const NoteFields& note, const std::string& tpEvento) {
    return FirstProtocolStatus(
        Events({SignedEvent(NoteKey(note), tpEvento, 1, ManifestationDetail(tpEvento), "2", "91", cpf)}), "retEvento");
  };
  ASSERT_EQ(manifest(first, "210220"), 135);
  ASSERT_EQ(manifest(second, "210200"), 135);
  // The two summaries come first, in order of authorisation, and the complete note follows for the
  // second only. Code 210220 on the first is accepted as an event but releases nothing.
  EXPECT_EQ(DocumentSchemas(Distribute("distNSU", "0", cpf)),
            (std::vector<std::string>{"resNFe_v1.01.xsd", "resNFe_v1.01.xsd", "procNFe_v4.00.xsd"}));
  EXPECT_EQ(DocumentSchemas(Distribute("consChNFe", NoteKey(first), cpf)),
            std::vector<std::string>{"resNFe_v1.01.xsd"});
}

TEST_F(DistributionTest, HandsOutWhatItHoldsByNsuAndByKey) {
  const std::string cpf = TestPki().cpf;
  SoapReply empty = Distribute("distNSU", "0", cpf);
  EXPECT_EQ(empty.cStat(), 137) << empty.body;
  EXPECT_NE(empty.body.find("<nfeDistDFeInteresseResponse"), std::string::npos);
  EXPECT_EQ(AnswerErrors(empty, "retDistDFeInt", "retDistDFeInt_v1.01.xsd"), std::vector<std::string>{});

  NoteFields toPerson;
  toPerson.recipient = cpf;
  std::string nProt = AuthoriseNote(toPerson);
  Events({SignedEvent(NoteKey(toPerson), "110111", 1, CancellationDetail(nProt))});
  SoapReply both = Distribute("distNSU", "0", cpf);
  EXPECT_EQ(both.cStat(), 138);
  // The summary takes NSU 1 and the cancellation NSU 2. With both in one answer, the last NSU
  // handed out equals the highest held.
  EXPECT_EQ(both.Element("ultNSU"), "000000000000002");
  EXPECT_EQ(both.Element("maxNSU"), "000000000000002");
  EXPECT_EQ(AnswerErrors(both, "retDistDFeInt", "retDistDFeInt_v1.01.xsd"), std::vector<std::string>{});
  std::string first = both.Whole("docZip");
  EXPECT_NE(first.find("schema=\"resNFe_v1.01.xsd\""), std::string::npos);
  // Takes what lies between the first ">" and the last "<". In "<docZip>QUJD</docZip>" these are
  // at 7 and 12, so 12 - 7 - 1 = 4 characters are read from 8: "QUJD".
  std::string note = Unpack(first.substr(first.find('>') + 1, first.rfind('<') - first.find('>') - 1));
  EXPECT_NE(note.find("<resNFe"), std::string::npos);
  EXPECT_NE(note.find(nProt), std::string::npos);

  // distNSU asks for what comes after the given NSU, so 2 finds nothing; consNSU asks for that
  // very document, so 2 is found and 9, not held, gives 589.
  EXPECT_EQ(Distribute("distNSU", "2", cpf).cStat(), 137);
  EXPECT_EQ(Distribute("consNSU", "2", cpf).cStat(), 138);
  EXPECT_EQ(Distribute("consNSU", "9", cpf).cStat(), 589);
  EXPECT_EQ(Distribute("consChNFe", NoteKey(toPerson), cpf).cStat(), 138);
  EXPECT_EQ(Distribute("consChNFe", NoteKey(toPerson), "58716523000119").cStat(), 593) << "another company's root";
}

TEST_F(DistributionTest, CarriesNfeDocumentsOnly) {
  const std::string cpf = TestPki().cpf;
  NoteFields nfce;
  // Set before NoteKey is called below, since the QR code must hold the key of a model 65 note.
  nfce.model = "65";
  nfce.number = 5;
  nfce.recipient = cpf;
  const std::string qrCode = NfceQrCode("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode", NoteKey(nfce),
                                        "2", 1, "QUALQUER");
  ASSERT_EQ(FirstProtocolStatus(Authorise({SignedNfce(nfce, qrCode)}, true)), 100);
  EXPECT_EQ(Distribute("distNSU", "0", cpf).cStat(), 137) << "an NFC-e is not distributed";
  EXPECT_EQ(Distribute("consChNFe", NoteKey(nfce), cpf).cStat(), 137);

  NoteFields nfe;
  nfe.recipient = cpf;
  AuthoriseNote(nfe);
  SoapReply one = Distribute("distNSU", "0", cpf);
  EXPECT_EQ(one.cStat(), 138);
  // The highest NSU is 1 although two notes were authorised, so the NFC-e did not use one up.
  EXPECT_EQ(one.Element("maxNSU"), "000000000000001");
}

TEST_F(AuthorityTest, RegistryKnowsTheCertificatesCompany) {
  SoapReply known = Send("CadConsultaCadastro4", "consultaCadastro", RegistryRequest(TestPki().cnpj));
  EXPECT_EQ(known.cStat(), 111) << known.body;
  EXPECT_EQ(AnswerErrors(known, "retConsCad", "retConsCad_v2.00.xsd"), std::vector<std::string>{});
  SoapReply unknown = Send("CadConsultaCadastro4", "consultaCadastro", RegistryRequest("58716523000119"));
  // An unknown company is an answer and not a failure: it has its own code and must still fit the
  // schema.
  EXPECT_EQ(unknown.cStat(), 259);
  EXPECT_EQ(AnswerErrors(unknown, "retConsCad", "retConsCad_v2.00.xsd"), std::vector<std::string>{});
}

TEST_F(AuthorityTest, CscIsQueriedRenewedAndRevoked) {
  // The first eight digits of the CNPJ are the company's root, which CSC requests use in place of
  // the full number.
  std::string root = TestPki().cnpj.substr(0, 8);
  SoapReply query = Send("CscNFCe", "admCscNFCe", CscRequest("1", root));
  EXPECT_EQ(query.cStat(), 150) << query.body;
  // The authority starts with one CSC, identifier 000001; renewing adds the next identifier.
  EXPECT_EQ(query.Element("idCsc"), "000001");
  SoapReply renewed = Send("CscNFCe", "admCscNFCe", CscRequest("2", root));
  EXPECT_EQ(renewed.cStat(), 151);
  EXPECT_EQ(renewed.Element("idCsc"), "000002");
  // Revoking names both the identifier and its code, so the code is read from the renewal's
  // answer.
  SoapReply revoked =
      Send("CscNFCe", "admCscNFCe", CscRequest("3", root, "000002", renewed.Element("codigoCsc")));
  EXPECT_EQ(revoked.cStat(), 152);
  // The last two requests are refused for different reasons: a root other than the certificate's,
  // then an operation beyond the three used above.
  EXPECT_EQ(Send("CscNFCe", "admCscNFCe", CscRequest("1", "58716523")).cStat(), 213);
  EXPECT_EQ(Send("CscNFCe", "admCscNFCe", CscRequest("4", root)).cStat(), 215);
}

}  // namespace
}  // namespace velnor::test
