#pragma once

// A fake authority per test, clock fixed, with helpers that post one service's
// message and check the answer against the national response schema.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/fake_authority/messages.h"
#include "tests/fake_authority/soap_client.h"
#include "tests/support/fake_authority.h"

namespace velnor::test {

class AuthorityTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // Posts `message` to the 4.00 service (its wsdl name, e.g. "NFeStatusServico4").
  SoapReply Send(const std::string& service, const std::string& operation, const std::string& message,
                 const std::string& bodyElement = "nfeDadosMsg");
  SoapReply Status(const std::string& tpAmb = "2") {
    return Send("NFeStatusServico4", "nfeStatusServicoNF", StatusRequest(tpAmb));
  }
  SoapReply Authorise(const std::vector<std::string>& notes, bool synchronous) {
    return Send("NFeAutorizacao4", "nfeAutorizacaoLote", Batch(notes, synchronous));
  }
  SoapReply Events(const std::vector<std::string>& events) {
    return Send("NFeRecepcaoEvento4", "nfeRecepcaoEvento", EventBatch(events));
  }
  // Authorises a note of the test company synchronously and returns its nProt.
  std::string AuthoriseNote(const NoteFields& fields);

  std::unique_ptr<FakeAuthority> fAuthority;
  std::unique_ptr<SoapClient> fClient;
};

// Schema errors of the answer document `root` of the reply against `xsd`
// (a file of schemas/PL_009_V4); the document must be there.
std::vector<std::string> AnswerErrors(const SoapReply& reply, const std::string& root, const std::string& xsd);

// cStat of the infProt (or of the retEvento) that comes first in the reply.
int FirstProtocolStatus(const SoapReply& reply, const std::string& group = "infProt");

}  // namespace velnor::test
