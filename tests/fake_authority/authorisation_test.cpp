/*
 * Signed notes are posted in batches to a running fake authority, and the tests read back two
 * levels of status: the batch's own cStat and the one inside infProt. Notes are built from
 * NoteFields, so NoteKey of the same fields gives the key to look for in the answer. Synchronous
 * batches carry their protocol in the reply, while asynchronous ones return a receipt number that
 * a second service exchanges for the result. The fixture starts a new authority for each test, so
 * keys and numbers taken in one test are free in the next, and switches set through Control have
 * to come before the send they affect.
 */
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <zlib.h>

#include "tests/fake_authority/authority_fixture.h"
#include "tests/fake_authority/xml_signer.h"

namespace velnor::test {
namespace {

// Takes the first occurrence of open and the nearest close after it. An absent open gives an empty
// string; an absent close gives the rest of the text, because the npos count is clamped by substr.
std::string Between(const std::string& text, const std::string& open, const std::string& close) {
  auto start = text.find(open);
  if (start == std::string::npos) return "";
  start += open.size();
  return text.substr(start, text.find(close, start) - start);
}

// Tabs are kept; line feeds, carriage returns and spaces are dropped, which is enough to compare
// base64 that was wrapped in one place and not in the other.
std::string WithoutBlanks(std::string text) {
  std::erase_if(text, [](char c) { return c == '\n' || c == '\r' || c == ' '; });
  return text;
}

std::string GzipBase64(const std::string& text) {
  z_stream stream{};
  // Adding 16 to the 15 window bits makes zlib write a gzip header and trailer in place of the
  // zlib ones. deflateBound takes the initialised stream, so the buffer is sized after this call.
  deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  std::string packed(deflateBound(&stream, text.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(packed.data());
  stream.avail_out = static_cast<uInt>(packed.size());
  // One call is enough to finish, since the output buffer holds at least deflateBound bytes.
  deflate(&stream, Z_FINISH);
  packed.resize(stream.total_out);
  deflateEnd(&stream);
  // EVP_EncodeBlock writes four characters for each started group of three bytes and then a
  // terminating NUL, hence the extra byte. Ten packed bytes give 4 * (12 / 3) + 1 = 17, and the
  // returned length, 16, cuts the NUL off again.
  std::string base64(4 * ((packed.size() + 2) / 3) + 1, '\0');
  base64.resize(static_cast<std::size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()),
                                                         reinterpret_cast<const unsigned char*>(packed.data()),
                                                         static_cast<int>(packed.size()))));
  return base64;
}

TEST_F(AuthorityTest, SynchronousSendAuthorisesTheNoteWithItsProtocol) {
  std::string note = SignedNote({});
  SoapReply reply = Authorise({note}, true);
  EXPECT_EQ(reply.cStat(), 104) << reply.body;
  EXPECT_EQ(FirstProtocolStatus(reply), 100);
  // Wrapping infProt in a reply of its own keeps the element lookups inside the protocol, away
  // from the batch's fields around it.
  SoapReply protocol{0, CURLE_OK, reply.Whole("infProt")};
  EXPECT_EQ(protocol.Element("chNFe"), NoteKey({}));
  EXPECT_EQ(protocol.Element("nProt").size(), 15u);
  // The protocol repeats the digest of the signed note, which ties the authorisation to this exact
  // content and not just to the key.
  EXPECT_EQ(protocol.Element("digVal"), WithoutBlanks(Between(note, "<DigestValue>", "</DigestValue>")));
  EXPECT_EQ(protocol.Element("dhRecbto"), kClock);
  EXPECT_EQ(AnswerErrors(reply, "retEnviNFe", "retEnviNFe_v4.00.xsd"), std::vector<std::string>{});
}

// A note signed after `change` was made to its text.
std::string SignedAfter(const NoteFields& fields, const std::function<std::string(std::string)>& change) {
  // The signature is made over the changed text and therefore holds, so the rejection comes from
  // the check under test and not from the signature check.
  return SignAsCompany(change(UnsignedNote(fields)), "infNFe");
}

TEST_F(AuthorityTest, NotesFailingTheAuthoritysChecksGetTheirRejection) {
  NoteFields base;
  std::string key = NoteKey(base);
  // Moves the last of the key's 44 digits on by one, wrapping at ten: 4 becomes 5 and 9 becomes 0,
  // so the result is a digit that is always wrong.
  char wrongDigit = static_cast<char>('0' + (key[43] - '0' + 1) % 10);
  NoteFields old = base;
  // The authority's clock is fixed, so this date stays too old and the next one stays in the
  // future whatever day the test runs.
  old.dhEmi = "2026-01-05T10:00:00-03:00";
  NoteFields future = base;
  future.dhEmi = "2026-03-10T11:00:00-03:00";
  NoteFields production = base;
  production.tpAmb = "1";
  NoteFields otherCompany = base;
  otherCompany.cnpj = "58716523000119";
  struct Case {
    const char* what;
    std::string note;
    int cStat;
  } cases[] = {
      {"one byte changed after signing",
       [&] {
         std::string note = SignedNote(base);
         // Eight characters replace eight, leaving well-formed XML whose digest no longer matches.
         note.replace(note.find("<natOp>V"), 8, "<natOp>X");
         return note;
       }(),
       297},
      {"reference to another Id",
       [&] {
         std::string note = SignedNote(base);
         // The signature now refers to an Id beginning with NFX, which the note does not have.
         // That has its own status, 298, apart from the 297 of a changed content.
         note.replace(note.find("URI=\"#NFe"), 9, "URI=\"#NFX");
         return note;
       }(),
       298},
      {"wrong check digit", SignedAfter(base, [&](std::string note) {
         note.replace(note.find(key), 44, key.substr(0, 43) + wrongDigit);
         // The cDV field gets the same wrong digit as the key, so the two agree and the check
         // digit is the one fault left.
         note.replace(note.find("<cDV>") + 5, 1, std::string(1, wrongDigit));
         return note;
       }), 253},
      {"key differs from the note's fields", SignedAfter(base, [](std::string note) {
         // The key in the Id was built with number 1 and is left alone, so it no longer agrees
         // with the number field.
         note.replace(note.find("<nNF>1<"), 7, "<nNF>2<");
         return note;
       }), 502},
      {"production note sent to homologation", SignedNote(production), 252},
      {"issuer of another company", SignedNote(otherCompany), 213},
      {"issued too long ago", SignedNote(old), 228},
      {"issued in the future", SignedNote(future), 703},
  };
  // The cases share one authority and several share a key. That works because each is expected to
  // be rejected, so the key is not yet held by an authorised note when the next case arrives.
  for (const auto& c : cases) {
    SoapReply reply = Authorise({c.note}, true);
    // The batch counts as processed even though its note is refused; the reason for the refusal
    // stands in the protocol.
    EXPECT_EQ(reply.cStat(), 104) << c.what << "\n" << reply.body;
    EXPECT_EQ(FirstProtocolStatus(reply), c.cStat) << c.what << "\n" << reply.Whole("infProt");
    EXPECT_EQ(AnswerErrors(reply, "retEnviNFe", "retEnviNFe_v4.00.xsd"), std::vector<std::string>{}) << c.what;
  }
}

TEST_F(AuthorityTest, BatchRejectionsStopBeforeTheNotes) {
  std::string unsignedNote = UnsignedNote({});
  // Cuts the whole natOp element, the 8 being the length of its closing tag. The cut comes before
  // signing, so the missing element is what the schema check finds and the signature is made over
  // the shortened note.
  std::string withoutNatOp = SignAsCompany(unsignedNote.replace(unsignedNote.find("<natOp>"),
                                                                unsignedNote.find("</natOp>") + 8 - unsignedNote.find("<natOp>"), ""),
                                           "infNFe");
  NoteFields second;
  second.number = 2;
  // Here cStat is the status of the batch itself. Fifty-one notes get the same 225 as a schema
  // error. A hundred notes are over that count too, yet 214 is expected, so the size has to be
  // checked before the schema.
  struct Case {
    const char* what;
    std::vector<std::string> notes;
    bool synchronous;
    int cStat;
  } cases[] = {
      {"schema", {withoutNatOp}, true, 225},
      {"two notes asked synchronously", {SignedNote({}), SignedNote(second)}, true, 452},
      {"fifty-one notes", std::vector<std::string>(51, SignedNote({})), false, 225},
      {"more than 500 KB", std::vector<std::string>(100, SignedNote({})), false, 214},
  };
  for (const auto& c : cases) {
    SoapReply reply = Authorise(c.notes, c.synchronous);
    EXPECT_EQ(reply.cStat(), c.cStat) << c.what << "\n" << reply.body.substr(0, 2000);
    // A batch refused as a whole carries no protocol for its notes.
    EXPECT_EQ(reply.Whole("protNFe"), "") << c.what;
    EXPECT_EQ(AnswerErrors(reply, "retEnviNFe", "retEnviNFe_v4.00.xsd"), std::vector<std::string>{}) << c.what;
  }
}

TEST_F(AuthorityTest, KeySentTwiceIsADuplicateAndANewCodeOfTheSameNumberNamesTheFirstKey) {
  AuthoriseNote({});
  SoapReply again = Authorise({SignedNote({})}, true);
  EXPECT_EQ(FirstProtocolStatus(again), 204);
  NoteFields otherCode;
  // The code is part of the key, so this note has another key for the same number, and the answer
  // is 539 instead of the 204 of a repeated key.
  otherCode.code = "87654321";
  SoapReply sameNumber = Authorise({SignedNote(otherCode)}, true);
  EXPECT_EQ(FirstProtocolStatus(sameNumber), 539);
  SoapReply protocol{0, CURLE_OK, sameNumber.Whole("infProt")};
  // The reason quotes the key already holding the number, which lets a sender find the note that
  // was registered first.
  EXPECT_NE(protocol.Element("xMotivo").find("[chNFe:" + NoteKey({}) + "]"), std::string::npos)
      << sameNumber.Whole("infProt");
}

TEST_F(AuthorityTest, AsynchronousBatchIsProcessingUntilTheSwitchRunsOut) {
  // The switch counts receipt queries: with 2, the first two are answered 105 and the third brings
  // the result, as the loop below expects.
  fAuthority->Control("processing 2");
  NoteFields second;
  second.number = 2;
  SoapReply received = Authorise({SignedNote({}), SignedNote(second)}, false);
  // The receipt number is needed for the rest of the test, so a failure here ends it.
  ASSERT_EQ(received.cStat(), 103) << received.body;
  EXPECT_EQ(AnswerErrors(received, "retEnviNFe", "retEnviNFe_v4.00.xsd"), std::vector<std::string>{});
  std::string nRec = received.Element("nRec");
  ASSERT_EQ(nRec.size(), 15u);
  for (int answer : {105, 105, 104}) {
    SoapReply reply = Send("NFeRetAutorizacao4", "nfeRetAutorizacaoLote", ReceiptQuery(nRec));
    EXPECT_EQ(reply.cStat(), answer) << reply.body;
    EXPECT_EQ(AnswerErrors(reply, "retConsReciNFe", "retConsReciNFe_v4.00.xsd"), std::vector<std::string>{});
    if (answer == 104) {
      EXPECT_EQ(FirstProtocolStatus(reply), 100);
      // FirstProtocolStatus sees just the first protocol, so the second note is looked for by its
      // key.
      EXPECT_NE(reply.body.find(NoteKey(second)), std::string::npos);
    }
  }
  // A receipt number the authority did not give out is answered 106, not as a batch still
  // processing.
  SoapReply unknown = Send("NFeRetAutorizacao4", "nfeRetAutorizacaoLote", ReceiptQuery("351000000000999"));
  EXPECT_EQ(unknown.cStat(), 106);
}

TEST_F(AuthorityTest, ZippedBatchIsUnpackedAndReceived) {
  // The batch is packed as a document of its own, with an XML declaration, since it travels as
  // base64 text and not as elements of the envelope.
  std::string batch = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + Batch({SignedNote({})}, false);
  SoapReply reply = fClient->Post(fAuthority->Url("NFeAutorizacao4"),
                                  ServiceNamespace("NFeAutorizacao4") + "/nfeAutorizacaoLoteZIP",
                                  Envelope("NFeAutorizacao4", GzipBase64(batch), "nfeDadosMsgZip"));
  EXPECT_EQ(reply.cStat(), 103) << reply.body;
  // No processing switch is set, so the first query already brings the result.
  SoapReply result = Send("NFeRetAutorizacao4", "nfeRetAutorizacaoLote", ReceiptQuery(reply.Element("nRec")));
  EXPECT_EQ(FirstProtocolStatus(result), 100) << result.body;
}

TEST_F(AuthorityTest, SynchronousSendAnsweredAsReceivedWhenTheSwitchAsks) {
  // With this switch a batch asking for a synchronous answer gets a receipt all the same, so a
  // client cannot count on a protocol in the reply.
  fAuthority->Control("sync103 on");
  SoapReply reply = Authorise({SignedNote({})}, true);
  EXPECT_EQ(reply.cStat(), 103);
  EXPECT_EQ(reply.Element("nRec").size(), 15u);
}

TEST_F(AuthorityTest, LayoutWithHeaderIsAuthorisedAndAnsweredInItsOwnElement) {
  NoteFields fields;
  fields.layout = "3.10";
  std::string envelope =
      Envelope("NfeAutorizacao", Batch({SignedNote(fields)}, true, "1", "3.10"), "nfeDadosMsg", "35", "3.10");
  // Posted without Send, which adds the operation to the action and builds an envelope without the
  // state and layout version given here.
  SoapReply reply = fClient->Post(fAuthority->Url("NfeAutorizacao"), ServiceNamespace("NfeAutorizacao"), envelope);
  EXPECT_EQ(FirstProtocolStatus(reply), 100) << reply.body;
  EXPECT_NE(reply.body.find("<nfeAutorizacaoLoteResult"), std::string::npos);
  EXPECT_EQ(AnswerErrors(reply, "retEnviNFe", "retEnviNFe_v3.10.xsd"), std::vector<std::string>{});
}

TEST_F(AuthorityTest, ProtocolQueryFollowsTheNotesLife) {
  std::string key = NoteKey({});
  SoapReply unknown = Send("NFeConsultaProtocolo4", "nfeConsultaNF", ProtocolQuery(key));
  EXPECT_EQ(unknown.cStat(), 217);
  EXPECT_EQ(AnswerErrors(unknown, "retConsSitNFe", "retConsSitNFe_v4.00.xsd"), std::vector<std::string>{});

  // The protocol number is kept because the cancellation below has to quote it.
  std::string nProt = AuthoriseNote({});
  SoapReply authorised = Send("NFeConsultaProtocolo4", "nfeConsultaNF", ProtocolQuery(key));
  EXPECT_EQ(authorised.cStat(), 100);
  EXPECT_NE(authorised.Whole("protNFe").find(nProt), std::string::npos);
  EXPECT_EQ(AnswerErrors(authorised, "retConsSitNFe", "retConsSitNFe_v4.00.xsd"), std::vector<std::string>{});

  // The last query of the note expects 101, which makes sense only if the cancellation was
  // registered, so a failure ends the test here.
  ASSERT_EQ(FirstProtocolStatus(Events({SignedEvent(key, "110111", 1, CancellationDetail(nProt))}), "retEvento"), 135);
  SoapReply cancelled = Send("NFeConsultaProtocolo4", "nfeConsultaNF", ProtocolQuery(key));
  EXPECT_EQ(cancelled.cStat(), 101);
  EXPECT_NE(cancelled.Whole("procEventoNFe"), "");
  EXPECT_EQ(AnswerErrors(cancelled, "retConsSitNFe", "retConsSitNFe_v4.00.xsd"), std::vector<std::string>{});

  // The digit is wrong for a key whose note is held, and the answer is 236, not the 217 of an
  // unknown note.
  std::string badDigit = key.substr(0, 43) + static_cast<char>('0' + (key[43] - '0' + 1) % 10);
  EXPECT_EQ(Send("NFeConsultaProtocolo4", "nfeConsultaNF", ProtocolQuery(badDigit)).cStat(), 236);
  EXPECT_EQ(Send("NFeConsultaProtocolo4", "nfeConsultaNF", ProtocolQuery(key, "1")).cStat(), 252);
}

}  // namespace
}  // namespace velnor::test
