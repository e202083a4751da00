/*
 * Checks the answers of the status service, from the normal 107 to rejections and SOAP faults.
 * Requests go through the fixture's helpers, or straight through a SoapClient where the
 * certificate, the action or the envelope has to differ. Business rejections are read from cStat
 * in the reply, while requests that do not fit the SOAP service are expected to give HTTP 500.
 * Several tests also validate the answer against its schema, where an empty error list means
 * success.
 */
#include <gtest/gtest.h>

#include "tests/fake_authority/authority_fixture.h"
#include "tests/support/test_pki.h"

namespace velnor::test {
namespace {

TEST_F(AuthorityTest, StatusAnswersInOperationWithItsSchema) {
  SoapReply reply = Status();
  ASSERT_EQ(reply.httpStatus, 200) << reply.body;
  EXPECT_EQ(reply.cStat(), 107);
  EXPECT_EQ(reply.Element("xMotivo"), "Serviço em Operação");
  EXPECT_EQ(reply.Element("dhRecbto"), kClock);
  EXPECT_NE(reply.body.find("<nfeResultMsg xmlns=\"" + ServiceNamespace("NFeStatusServico4") + "\">"), std::string::npos);
  EXPECT_EQ(AnswerErrors(reply, "retConsStatServ", "retConsStatServ_v4.00.xsd"), std::vector<std::string>{});
}

TEST_F(AuthorityTest, StatusRejectionsCarryTheAuthoritiesCodes) {
  struct Case {
    const char* what;
    std::string message;
    int cStat;
  } cases[] = {
      {"production tpAmb sent to homologation", StatusRequest("1"), 252},
      {"schema", StatusRequest().replace(StatusRequest().find("STATUS"), 6, "STATOS"), 215},
      {"version", StatusRequest("2", "9.99"), 239},
  };
  for (const auto& c : cases) {
    SoapReply reply = Send("NFeStatusServico4", "nfeStatusServicoNF", c.message);
    EXPECT_EQ(reply.cStat(), c.cStat) << c.what << "\n" << reply.body;
    // A rejection must be a valid answer too, and it is held to the 4.00 schema even when the
    // request claimed version 9.99.
    EXPECT_EQ(AnswerErrors(reply, "retConsStatServ", "retConsStatServ_v4.00.xsd"), std::vector<std::string>{})
        << c.what;
  }
}

TEST_F(AuthorityTest, TransmitterCertificatesOutsideTheRulesAreRejected) {
  const TestPkiFiles& pki = TestPki();
  struct Case {
    const char* what;
    // Held by pointer because a SoapClient cannot be copied.
    std::unique_ptr<SoapClient> client;
    int cStat;
  } cases[] = {
      {"no certificate", std::make_unique<SoapClient>(false), 280},
      {"expired", std::make_unique<SoapClient>(pki.expired_pfx.string(), pki.password), 281},
      {"a person's certificate, no CNPJ", std::make_unique<SoapClient>(pki.person_pfx.string(), pki.password), 282},
  };
  for (auto& c : cases) {
    SoapReply reply = c.client->Post(fAuthority->Url("NFeStatusServico4"), ServiceNamespace("NFeStatusServico4"),
                                     Envelope("NFeStatusServico4", StatusRequest()));
    // The TLS handshake has to succeed even with no certificate or an expired one: the refusal
    // must arrive as a cStat in a SOAP answer, not as a connection error.
    ASSERT_EQ(reply.curlCode, CURLE_OK) << c.what;
    EXPECT_EQ(reply.cStat(), c.cStat) << c.what;
  }
}

TEST_F(AuthorityTest, LayoutWithHeaderIsAnsweredInTheOldResultElement) {
  // The last two arguments add the nfeCabecMsg header, which the other requests here leave out.
  std::string envelope = Envelope("NfeStatusServico2", StatusRequest("2", "3.10"), "nfeDadosMsg", "35", "3.10");
  SoapReply reply = fClient->Post(fAuthority->Url("NfeStatusServico2"), ServiceNamespace("NfeStatusServico2"), envelope);
  EXPECT_EQ(reply.cStat(), 107) << reply.body;
  // The tag is left open in the search text, so attributes such as a namespace may follow the
  // name.
  EXPECT_NE(reply.body.find("<nfeStatusServicoNF2Result"), std::string::npos);
  EXPECT_EQ(AnswerErrors(reply, "retConsStatServ", "retConsStatServ_v3.10.xsd"), std::vector<std::string>{});
}

TEST_F(AuthorityTest, ActionAndBodyThatNameDifferentServicesGetASoapFault) {
  // The URL and the body name the status service and only the action names another, so the fault
  // can come only from that mismatch.
  SoapReply reply = fClient->Post(fAuthority->Url("NFeStatusServico4"), ServiceNamespace("NFeAutorizacao4"),
                                  Envelope("NFeStatusServico4", StatusRequest()));
  EXPECT_EQ(reply.httpStatus, 500);
  EXPECT_NE(reply.body.find("soap:Fault"), std::string::npos);
  // Here the XML has no envelope around it at all.
  SoapReply notSoap = fClient->Post(fAuthority->Url("NFeStatusServico4"), "", "<consStatServ/>");
  EXPECT_EQ(notSoap.httpStatus, 500);
}

}  // namespace
}  // namespace velnor::test
