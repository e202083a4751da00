// The built program against the fake authority behind a proxy that rewrites
// one answer so that it disagrees with its request or with itself: a query
// whose top status is not its protocol's or its events', a voiding answered
// for another range, issuer or environment, a denial without its number, a
// registration of the other environment, a status answer that tells nothing.
// Each run reports what the fake holds, or ends with exit status 1 and
// nothing filed.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/proxied_authority_fixture.h"

namespace velnor {
namespace {

using test::AnswerFault;
using test::FixedWidthLine;
using Rewriting = std::function<std::string(const std::string&)>;

constexpr const char* kQueryService = "NFeConsultaProtocolo4";
constexpr const char* kUnreadable = "Retorno da SEFAZ ilegível: ";

// The answer with its first `from` after `after` (from the start when empty) made `to`.
Rewriting Replaced(const std::string& from, const std::string& to, const std::string& after = "") {
  return [=](std::string body) {
    const std::size_t start = after.empty() ? 0 : body.find(after);
    const std::size_t at = start == std::string::npos ? start : body.find(from, start);
    EXPECT_NE(at, std::string::npos) << from << " em " << body;
    if (at != std::string::npos) body.replace(at, from.size(), to);
    return body;
  };
}

class AnswerAgreementCliTest : public test::ProxiedAuthorityTest {
 protected:
  // A note of the test company authorised beforehand: its key.
  std::string Authorised(int number, std::string* nProt = nullptr) {
    test::NoteFields fields;
    fields.number = number;
    const std::string protocol = Authorise(fields);
    if (nProt != nullptr) *nProt = protocol;
    return test::NoteKey(fields);
  }
  void QueryInput(const std::string& key) {
    Input({FixedWidthLine("13").At(3, key).At(47, "SP").At(49, test::TestPki().cnpj).At(63, "1").At(64, "N")});
  }
  void VoidingInput(const std::string& first, const std::string& last) {
    Input({FixedWidthLine("16")
               .At(3, test::TestPki().cnpj)
               .At(17, "26")
               .At(19, "SP")
               .At(21, "55")
               .At(23, "1")
               .At(26, first)
               .At(35, last)
               .At(44, "Numeração pulada por falha do sistema")});
  }
  // Exit status 1, nothing filed since `before`, and the answer never the status `never`.
  void ExpectNothing(const test::RunResult& r, const std::vector<std::string>& before, const std::string& never) {
    const std::string answer = AnswerText();
    EXPECT_EQ(r.status, 1) << r.err << answer;
    EXPECT_EQ(Archived(), before) << answer;
    EXPECT_EQ(answer.find("\r\n" + never + "\r\n"), std::string::npos) << answer;
    EXPECT_FALSE(answer.starts_with(never)) << answer;
  }
};

TEST_F(AnswerAgreementCliTest, ASendSettledByAQueryWhoseTopStatusIsNotItsProtocolsEndsWithOne) {
  Start(false, 4000, {"Modo Sincrono NF-e=1", "Tentativas=1"});
  proxy_->Spoil("NFeAutorizacao4", {AnswerFault::kServerError});
  proxy_->Rewrite(kQueryService, Replaced("<cStat>100</cStat>", "<cStat>302</cStat>"));
  const test::RunResult r = Send({Note(501)});
  ExpectNothing(r, {}, "302");
  EXPECT_NE(Log().find("a consulta da nota diz 302 ao lado do protocolo 100"), std::string::npos) << Log();
}

// Code 2 of a note the fake authorised, denied or holds authorised, each
// answered with a top status the rest of the answer contradicts.
TEST_F(AnswerAgreementCliTest, AQueryWhoseLevelsDisagreeEndsWithOneAndFilesNothing) {
  Start(true, 2000, {});
  const std::string authorised = Authorised(502);
  authority_->Control("deny 302");
  test::NoteFields deniedNote;
  deniedNote.number = 503;
  test::SoapClient().Post(authority_->Url("NFeAutorizacao4"),
                          test::ServiceNamespace("NFeAutorizacao4") + "/nfeAutorizacaoLote",
                          test::Envelope("NFeAutorizacao4", test::Batch({test::SignedNote(deniedNote)}, true)));
  const std::string denied = test::NoteKey(deniedNote);
  // The signed copy the denial is filed from, as a send leaves it.
  test::WriteBytes(work_ / "xml" / (denied + "-nfe.xml"), test::SignedNote(deniedNote));
  struct Case {
    const char* name;
    std::string key;
    Rewriting rewrite;
    const char* never;
  };
  const std::vector<Case> cases = {
      {"302 no topo, protocolo 100", authorised, Replaced("<cStat>100</cStat>", "<cStat>302</cStat>"), "302"},
      {"100 no topo, protocolo 302", denied, Replaced("<cStat>302</cStat>", "<cStat>100</cStat>"), "100"},
      {"101 sem evento de cancelamento", authorised, Replaced("<cStat>100</cStat>", "<cStat>101</cStat>"), "101"},
      {"chave de outra nota no topo", authorised, Replaced(authorised.substr(0, 40), denied.substr(0, 40), "<chNFe>"),
       "100"},
      {"ambiente de produção no topo", authorised, Replaced("<tpAmb>2</tpAmb>", "<tpAmb>1</tpAmb>"), "100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    proxy_->Rewrite(kQueryService, c.rewrite);
    QueryInput(c.key);
    const std::vector<std::string> before = Archived();
    const test::RunResult r = Run(2);
    ExpectNothing(r, before, c.never);
    EXPECT_TRUE(AnswerText().starts_with(c.key + "\r\n" + kUnreadable)) << AnswerText();
  }
  // The true answers still file: the authorised note, the denied one under Den.
  proxy_->Rewrite(kQueryService, {});
  QueryInput(denied);
  const test::RunResult r = Run(2);
  EXPECT_EQ(r.status, 0) << r.err << AnswerText();
  EXPECT_TRUE(test::CrLfLines(AnswerText()).at(1) == "302") << AnswerText();
  const std::vector<std::string> filed = Archived();
  EXPECT_NE(std::find(filed.begin(), filed.end(), "202603/Den/" + denied + "-ProcDen.xml"), filed.end());
}

TEST_F(AnswerAgreementCliTest, AVoidingAnsweredForAnotherRangeIssuerOrEnvironmentFilesNothing) {
  Start(true, 2000, {});
  std::string earlier;
  proxy_->Rewrite("NFeInutilizacao4", [&earlier](const std::string& body) {
    earlier = body;
    return body;
  });
  VoidingInput("000000901", "000000902");
  ASSERT_EQ(Run(6).status, 0) << AnswerText();
  ASSERT_TRUE(AnswerText().starts_with("102-")) << AnswerText();

  const std::string cnpj = test::TestPki().cnpj;
  struct Case {
    const char* name;
    Rewriting rewrite;
  };
  const std::vector<Case> cases = {
      {"a resposta de 901-902 para 911-912", [&earlier](const std::string&) { return earlier; }},
      {"outro CNPJ", Replaced("<CNPJ>" + cnpj + "</CNPJ>", "<CNPJ>99888777000166</CNPJ>")},
      {"produção em homologação", Replaced("<tpAmb>2</tpAmb>", "<tpAmb>1</tpAmb>")},
  };
  int first = 911;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    proxy_->Rewrite("NFeInutilizacao4", c.rewrite);
    VoidingInput("000000" + std::to_string(first), "000000" + std::to_string(first + 1));
    first += 10;
    const std::vector<std::string> before = Archived();
    const test::RunResult r = Run(6);
    ExpectNothing(r, before, "102");
    EXPECT_TRUE(AnswerText().starts_with(kUnreadable)) << AnswerText();
  }
}

// A denial answered without its number is no denial: the note's query tells,
// or, failing, the run ends with exit status 1.
TEST_F(AnswerAgreementCliTest, ADenialWithoutItsNumberIsSettledByTheNotesQuery) {
  Start(false, 4000, {"Modo Sincrono NF-e=1", "Tentativas=1"});
  proxy_->Rewrite("NFeAutorizacao4", [](std::string body) {
    const std::size_t start = body.find("<nProt>");
    const std::size_t end = body.find("</nProt>", start);
    if (start != std::string::npos && end != std::string::npos) body.erase(start, end + 8 - start);
    return body;
  });
  int number = 510;
  for (const bool queryAnswers : {true, false}) {
    SCOPED_TRACE(queryAnswers ? "consulta respondida" : "consulta 500");
    authority_->Control("deny 303");
    proxy_->Spoil(kQueryService, queryAnswers ? std::vector<AnswerFault>{}
                                              : std::vector<AnswerFault>(3, AnswerFault::kServerError));
    const std::vector<std::string> before = Archived();
    const test::RunResult r = Send({Note(++number)});
    const std::vector<std::string> lines = AnswerLines();
    if (!queryAnswers) {
      EXPECT_EQ(r.status, 1) << AnswerText();
      EXPECT_EQ(Archived(), before);
      ASSERT_EQ(lines.size(), 2u) << AnswerText();
      EXPECT_NE(lines[1].find(kUnreadable), std::string::npos) << AnswerText();
      continue;
    }
    ASSERT_EQ(lines.size(), 4u) << AnswerText();
    EXPECT_EQ(lines[1], "303");
    EXPECT_TRUE(lines[2].size() == 15 && lines[2].find_first_not_of("0123456789") == std::string::npos)
        << AnswerText();
  }
}

TEST_F(AnswerAgreementCliTest, ACancellationSettledByAQueryOfAnotherEnvironmentFilesNothing) {
  Start(true, 2000, {});
  std::string nProt;
  const std::string key = Authorised(520, &nProt);
  proxy_->Spoil("NFeRecepcaoEvento4", {AnswerFault::kServerError});
  proxy_->Rewrite(kQueryService, Replaced("<tpAmb>2</tpAmb>", "<tpAmb>1</tpAmb>", "<retEvento"));
  EventInput(5, key, nProt);
  const test::RunResult r = Run(5);
  ExpectNothing(r, {}, "135");
  EXPECT_FALSE(AnswerText().starts_with("135")) << AnswerText();
}

// Code 9 ends with exit status 1 for every answer that tells no status.
TEST_F(AnswerAgreementCliTest, AStatusAnswerThatTellsNothingEndsWithOne) {
  Start(true, 2000, {});
  const std::string fault =
      "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><soap:Fault><soap:Code>"
      "<soap:Value>soap:Receiver</soap:Value></soap:Code><soap:Reason><soap:Text xml:lang=\"pt\">Falha"
      "</soap:Text></soap:Reason></soap:Fault></soap:Body></soap:Envelope>";
  const std::vector<std::pair<const char*, Rewriting>> cases = {
      {"corpo vazio", [](const std::string&) { return std::string(); }},
      {"mais de 16 MB", [](const std::string& body) { return body + std::string(17 * 1024 * 1024, ' '); }},
      {"falha SOAP", [fault](const std::string&) { return fault; }},
      {"lixo", [](const std::string&) { return std::string("<<<não é XML"); }},
      {"cUF de outro estado", Replaced("<cUF>35</cUF>", "<cUF>33</cUF>")},
  };
  for (const auto& [name, rewrite] : cases) {
    SCOPED_TRACE(name);
    proxy_->Rewrite("NFeStatusServico4", rewrite);
    const test::RunResult r = RunVelnor("SP 9");
    EXPECT_EQ(r.status, 1) << AnswerText();
    EXPECT_TRUE(AnswerText().starts_with("999 - ")) << AnswerText();
  }
  proxy_->Rewrite("NFeStatusServico4", {});
  EXPECT_EQ(RunVelnor("SP 9").status, 0);
  EXPECT_TRUE(AnswerText().starts_with("107 - ")) << AnswerText();
}

}  // namespace
}  // namespace velnor
