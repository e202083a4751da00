/*
 * Builds the envelopes, posts them and picks answers apart for the service tests. SetUp has to run
 * before Send, which uses both the authority and the client it creates. AnswerErrors and
 * FirstProtocolStatus work on a reply alone.
 */
#include "tests/fake_authority/authority_fixture.h"

#include <cstdlib>

#include "tests/support/test_paths.h"
#include "tests/support/xml_schema.h"

namespace velnor::test {

void AuthorityTest::SetUp() {
  FakeAuthorityOptions options;
  options.arguments = {"--clock", kClock};
  fAuthority = std::make_unique<FakeAuthority>(options);
  fClient = std::make_unique<SoapClient>();
}

SoapReply AuthorityTest::Send(const std::string& service, const std::string& operation, const std::string& message,
                              const std::string& bodyElement) {
  return fClient->Post(fAuthority->Url(service), ServiceNamespace(service) + "/" + operation,
                       Envelope(service, message, bodyElement));
}

std::string AuthorityTest::AuthoriseNote(const NoteFields& fields) {
  SoapReply reply = Authorise({SignedNote(fields)}, true);
  EXPECT_EQ(FirstProtocolStatus(reply), 100) << reply.body;
  return SoapReply{0, CURLE_OK, reply.Whole("infProt")}.Element("nProt");
}

std::vector<std::string> AnswerErrors(const SoapReply& reply, const std::string& root, const std::string& xsd) {
  std::string document = reply.Whole(root);
  // An absent document is reported as an error, so a test expecting an empty list cannot pass
  // without an answer.
  if (document.empty()) return {"resposta sem " + root + ": " + reply.body};
  return SchemaErrors(document, SchemasDir() / "PL_009_V4" / xsd);
}

int FirstProtocolStatus(const SoapReply& reply, const std::string& group) {
  // An empty cStat becomes 0, which matches none of the statuses the tests expect.
  return std::atoi(SoapReply{0, CURLE_OK, reply.Whole(group)}.Element("cStat").c_str());
}

}  // namespace velnor::test
