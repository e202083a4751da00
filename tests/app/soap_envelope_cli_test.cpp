// The built program against an authority of the test's own that rewrites the
// fake's answers: the answer is the result the SOAP Body holds alone. A copy
// in the Header is never read, a wrapper of another's is unreadable (and the
// note's query settles the note), and the status answer with two statuses is
// unreadable; the shapes the services' descriptions allow still read.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/app/proxied_authority_fixture.h"

namespace velnor {
namespace {

using test::ReadBytes;

constexpr const char* kAuthorised = "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>";
constexpr const char* kRefused =
    "<cStat>539</cStat><xMotivo>Rejeição: Duplicidade de NF-e com diferença na Chave de Acesso</xMotivo>";
constexpr const char* kSoap12 = "http://www.w3.org/2003/05/soap-envelope";
constexpr const char* kSoap11 = "http://schemas.xmlsoap.org/soap/envelope/";

using Rewrite = std::function<std::string(const std::string&)>;

// `text` with its first `from` replaced by `to`; `from` must be there.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from << " em " << text;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The fake's result element (nfeResultMsg), whole.
std::string ResultOf(const std::string& body) {
  const std::size_t from = body.find("<nfeResultMsg");
  const std::size_t end = body.find("</nfeResultMsg>");
  EXPECT_NE(end, std::string::npos) << body;
  return end == std::string::npos ? std::string() : body.substr(from, end + 15 - from);
}

// The authorisation refused (539) in the Body, with the authorising answer
// copied into the Header.
std::string AuthorisedInTheHeader(const std::string& body) {
  return Replaced(Replaced(body, kAuthorised, kRefused), "<soap:Body>",
                  "<soap:Header>" + ResultOf(body) + "</soap:Header><soap:Body>");
}

// The result inside a wrapper of another namespace.
std::string Wrapped(const std::string& body) {
  const std::string result = ResultOf(body);
  return Replaced(body, result, "<w:embrulho xmlns:w=\"urn:evil\">" + result + "</w:embrulho>");
}

class SoapEnvelopeCliTest : public test::ProxiedAuthorityTest {
 protected:
  void Start(const std::vector<std::string>& settings) { ProxiedAuthorityTest::Start(false, 4000, settings); }
  test::RunResult Send(int number) { return ProxiedAuthorityTest::Send({Note(number)}); }
  void ExpectNoAuthorisation() const {
    for (const std::string& line : AnswerLines()) {
      EXPECT_NE(line, "100") << AnswerText();
      EXPECT_EQ(line.find("Autorizado o uso"), std::string::npos) << AnswerText();
    }
  }
  test::RunResult Status() { return RunVelnor("SP 9"); }
};

// The Body says 539, a copy in the Header says 100: the Header is never read.
// The Body's refusal keeps the authorisation's number, which disagrees with
// it: the note's query tells what the authority holds.
TEST_F(SoapEnvelopeCliTest, AnAuthorisationInTheHeaderIsNotRead) {
  for (const bool synchronous : {true, false}) {
    SCOPED_TRACE(synchronous ? "síncrono" : "assíncrono");
    Start({synchronous ? "Modo Sincrono NF-e=1" : "Modo Sincrono NF-e=0"});
    proxy_->Rewrite(synchronous ? "NFeAutorizacao4" : "NFeRetAutorizacao4", AuthorisedInTheHeader);
    const int number = synchronous ? 601 : 602;
    const test::RunResult r = Send(number);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = AnswerLines();
    ASSERT_EQ(lines.size(), 4u) << AnswerText();
    EXPECT_EQ(lines[1], "100");
    EXPECT_TRUE(std::filesystem::exists(FiledNote(lines[0])));
    const std::vector<std::string> passed = proxy_->Passed();
    EXPECT_NE(std::find(passed.begin(), passed.end(), "NFeConsultaProtocolo4 -"), passed.end());
  }
}

// A result inside a wrapper of another's is unreadable: the note's query
// asked in the same run settles it, authorised and filed as the fake holds
// it; with the query's answer wrapped too, the note's situation is unknown
// (exit status 1) and nothing is filed.
TEST_F(SoapEnvelopeCliTest, AResultInAForeignWrapperIsUnreadable) {
  for (const bool queryWrapped : {false, true}) {
    SCOPED_TRACE(queryWrapped ? "consulta também embrulhada" : "consulta verdadeira");
    Start({"Modo Sincrono NF-e=1"});
    proxy_->Rewrite("NFeAutorizacao4", Wrapped);
    if (queryWrapped) proxy_->Rewrite("NFeConsultaProtocolo4", Wrapped);
    const int number = queryWrapped ? 612 : 611;
    const std::vector<std::string> before = Archived();
    const test::RunResult r = Send(number);
    const std::vector<std::string> lines = AnswerLines();
    if (!queryWrapped) {
      EXPECT_EQ(r.status, 0) << r.err;
      ASSERT_EQ(lines.size(), 4u) << AnswerText();
      EXPECT_EQ(lines[1], "100");
      EXPECT_NE(ReadBytes(FiledNote(lines[0])).find("<nProt>" + lines[2] + "</nProt>"), std::string::npos);
      continue;
    }
    EXPECT_EQ(r.status, 1) << r.err;
    ASSERT_EQ(lines.size(), 2u) << AnswerText();
    EXPECT_NE(lines[1].find("Retorno da SEFAZ ilegível: o corpo (Body) do envelope SOAP traz embrulho"),
              std::string::npos)
        << lines[1];
    ExpectNoAuthorisation();
    EXPECT_EQ(Archived(), before);
  }
}

// Code 9: a status answer with two statuses, in either order, is unreadable;
// the shapes of the services' descriptions (SOAP 1.1, a header) still read.
TEST_F(SoapEnvelopeCliTest, TheServiceStatusReadsOneStatusInItsEnvelope) {
  const std::string twice = "999 - Retorno da SEFAZ ilegível: mais de um código de situação (cStat) no retorno\r\n";
  const struct {
    const char* name;
    Rewrite rewrite;
    std::string answer;
    int status;
  } cases[] = {
      {"107 e 108",
       [](const std::string& body) {
         return Replaced(body, "<cStat>107</cStat>", "<cStat>107</cStat><cStat>108</cStat>");
       },
       twice, 1},
      {"108 e 107",
       [](const std::string& body) {
         return Replaced(body, "<cStat>107</cStat>", "<cStat>108</cStat><cStat>107</cStat>");
       },
       twice, 1},
      {"107 no cabeçalho, 108 no corpo",
       [](const std::string& body) {
         return Replaced(Replaced(body, "<cStat>107</cStat><xMotivo>Serviço em Operação</xMotivo>",
                                  "<cStat>108</cStat><xMotivo>Serviço Paralisado Momentaneamente</xMotivo>"),
                         "<soap:Body>", "<soap:Header>" + ResultOf(body) + "</soap:Header><soap:Body>");
       },
       "108 - Serviço Paralisado Momentaneamente\r\n", 0},
      {"SOAP 1.1 com nfeCabecMsg",
       [](const std::string& body) {
         return Replaced(
             Replaced(body, kSoap12, kSoap11), "<soap:Body>",
             "<soap:Header><nfeCabecMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4\">"
             "<cUF>35</cUF><versaoDados>4.00</versaoDados></nfeCabecMsg></soap:Header><soap:Body>");
       },
       "107 - Serviço em Operação\r\n", 0},
  };
  Start({});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    proxy_->Rewrite("NFeStatusServico4", c.rewrite);
    const test::RunResult r = Status();
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(AnswerText(), c.answer);
  }
}

}  // namespace
}  // namespace velnor
