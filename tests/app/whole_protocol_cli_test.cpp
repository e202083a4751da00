// The built program against an authority of the test's own whose answers
// carry a protocol that cannot be read whole, none for the note, or two for
// the note that disagree: the answer is unreadable for the note, which is then
// settled by the note's query in the same run. With the query failing the
// note's situation is unknown (exit status 1, nothing filed), never the
// batch's 104 nor a refusal; with the authority's true query behind, the note
// is reported authorised and filed.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/proxied_authority_fixture.h"

namespace velnor {
namespace {

using test::AnswerFault;
using test::ReadBytes;

using Rewriting = std::function<std::string(const std::string&)>;

constexpr const char* kAuthorised = "<cStat>100</cStat>";
constexpr const char* kUnreadable = "Retorno da SEFAZ ilegível: ";
constexpr const char* kMayHold = ". A SEFAZ pode ter recebido a nota: consulte a situação da nota antes de reenviar.";
constexpr int kTimeOut = 4000;

// The answer's first protNFe, from "<protNFe" to its end tag.
std::pair<std::size_t, std::size_t> ProtocolAt(const std::string& body) {
  const std::size_t from = body.find("<protNFe");
  const std::size_t end = body.find("</protNFe>", from);
  EXPECT_NE(end, std::string::npos) << body;
  return {from, end == std::string::npos ? body.size() : end + 10};
}

// The answer with its protocol made what `change` makes of it.
Rewriting InProtocol(std::function<std::string(const std::string&)> change) {
  return [change](const std::string& body) {
    const auto [from, to] = ProtocolAt(body);
    return body.substr(0, from) + change(body.substr(from, to - from)) + body.substr(to);
  };
}

// The protocol with its first `from` replaced by `to`; `from` must be there.
Rewriting InProtocolReplaced(const std::string& from, const std::string& to) {
  return InProtocol([from, to](std::string protocol) {
    const std::size_t at = protocol.find(from);
    EXPECT_NE(at, std::string::npos) << from << " em " << protocol;
    if (at != std::string::npos) protocol.replace(at, from.size(), to);
    return protocol;
  });
}

// The protocol with its dhRecbto made `value`.
Rewriting ReceivedAt(const std::string& value) {
  return InProtocol([value](std::string protocol) {
    const std::size_t from = protocol.find("<dhRecbto>") + 10;
    protocol.replace(from, protocol.find("</dhRecbto>") - from, value);
    return protocol;
  });
}

// The authorising protocol beside a refusal (539) of the same note, the
// refusal first or last.
Rewriting WithRefusal(bool refusalFirst) {
  return InProtocol([refusalFirst](const std::string& protocol) {
    std::string refusal = protocol;
    refusal.replace(refusal.find(kAuthorised), std::string(kAuthorised).size(), "<cStat>539</cStat>");
    return refusalFirst ? refusal + protocol : protocol + refusal;
  });
}

struct Case {
  const char* name;
  Rewriting rewrite;
};

// Every way a protocol fails to be the note's, for both roads.
std::vector<Case> Cases() {
  return {
      {"protocolo só de outro namespace", InProtocolReplaced("<protNFe ", "<protNFe xmlns=\"urn:evil\" ")},
      {"dhRecbto que não é data", ReceivedAt("ontem às dez")},
      {"cStat sem namespace", InProtocolReplaced(kAuthorised, "<cStat xmlns=\"\">100</cStat>")},
      {"cStat de outro namespace", InProtocolReplaced(kAuthorised, "<cStat xmlns=\"urn:evil\">100</cStat>")},
      {"dois cStat", InProtocolReplaced(kAuthorised, "<cStat>100</cStat><cStat>100</cStat>")},
      {"cStat com brancos", InProtocolReplaced(kAuthorised, "<cStat> 100 </cStat>")},
      {"recusa antes da autorização", WithRefusal(true)},
      {"recusa depois da autorização", WithRefusal(false)},
  };
}

class WholeProtocolCliTest : public test::ProxiedAuthorityTest {
 protected:
  void Start(bool synchronous) {
    ProxiedAuthorityTest::Start(false, kTimeOut,
                                {synchronous ? "Modo Sincrono NF-e=1" : "Modo Sincrono NF-e=0", "Tentativas=1"});
  }
  // The service whose answer carries the note's protocol.
  static std::string Service(bool synchronous) { return synchronous ? "NFeAutorizacao4" : "NFeRetAutorizacao4"; }
};

// With the query failing too, the note's situation is unknown: the failure
// lines say the answer is unreadable and to query the note, exit status 1,
// nothing filed; never the batch's status, a refusal or an authorisation.
TEST_F(WholeProtocolCliTest, AProtocolNotReadWholeLeavesTheNoteToItsQuery) {
  int number = 600;
  for (const bool synchronous : {true, false}) {
    Start(synchronous);
    for (const Case& c : Cases()) {
      SCOPED_TRACE(std::string(synchronous ? "síncrono, " : "assíncrono, ") + c.name);
      proxy_->Rewrite(Service(synchronous), c.rewrite);
      proxy_->Spoil("NFeConsultaProtocolo4", std::vector<AnswerFault>(3, AnswerFault::kServerError));
      const std::vector<std::string> before = Archived();
      const std::size_t logFrom = Log().size();
      const test::RunResult r = Send({Note(++number)});
      EXPECT_EQ(r.status, 1) << r.err;
      const std::vector<std::string> lines = AnswerLines();
      ASSERT_EQ(lines.size(), 2u) << AnswerText();
      EXPECT_TRUE(lines[0].starts_with("Erro envio da NF-e: [chNFe:")) << lines[0];
      const std::string prefix = synchronous ? std::to_string(number) + "->0-" + kUnreadable : kUnreadable;
      EXPECT_TRUE(lines[1].starts_with(prefix)) << lines[1];
      EXPECT_TRUE(lines[1].ends_with(kMayHold)) << lines[1];
      EXPECT_EQ(Archived(), before);
      EXPECT_NE(Log().find("e a consulta da nota falhou: ", logFrom), std::string::npos);
    }
  }
}

// With the authority's true query behind, the same answers end authorised,
// the note filed with the protocol the query gave.
TEST_F(WholeProtocolCliTest, TheNotesQueryRecoversItsAuthorisation) {
  int number = 650;
  for (const bool synchronous : {true, false}) {
    Start(synchronous);
    for (const Case& c : Cases()) {
      SCOPED_TRACE(std::string(synchronous ? "síncrono, " : "assíncrono, ") + c.name);
      proxy_->Rewrite(Service(synchronous), c.rewrite);
      const std::size_t logFrom = Log().size();
      const test::RunResult r = Send({Note(++number)});
      EXPECT_EQ(r.status, 0) << r.err;
      const std::vector<std::string> lines = AnswerLines();
      ASSERT_EQ(lines.size(), 4u) << AnswerText();
      EXPECT_EQ(lines[1], "100");
      EXPECT_EQ(lines[3], "Autorizado o uso da NF-e");
      const std::string filed = ReadBytes(FiledNote(lines[0]));
      EXPECT_NE(filed.find("<nProt>" + lines[2] + "</nProt>"), std::string::npos);
      EXPECT_NE(filed.find("<cStat>100</cStat>"), std::string::npos);
      EXPECT_EQ(FiledSchemaErrors(FiledNote(lines[0]), "procNFe_v4.00.xsd"), std::vector<std::string>{});
      EXPECT_NE(Log().find("; situação consultada: 100 - ", logFrom), std::string::npos) << Log().substr(logFrom);
    }
  }
}

// Two equal protocols of the note count once: authorised from the answer
// itself, with no query.
TEST_F(WholeProtocolCliTest, TwoEqualProtocolsOfTheNoteCountOnce) {
  int number = 700;
  for (const bool synchronous : {true, false}) {
    SCOPED_TRACE(synchronous ? "síncrono" : "assíncrono");
    Start(synchronous);
    proxy_->Rewrite(Service(synchronous), InProtocol([](const std::string& protocol) { return protocol + protocol; }));
    proxy_->Spoil("NFeConsultaProtocolo4", std::vector<AnswerFault>(3, AnswerFault::kServerError));
    const test::RunResult r = Send({Note(++number)});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = AnswerLines();
    ASSERT_EQ(lines.size(), 4u) << AnswerText();
    EXPECT_EQ(lines[1], "100");
    EXPECT_TRUE(std::filesystem::exists(FiledNote(lines[0])));
    for (const std::string& passed : PassedSince(0)) EXPECT_FALSE(passed.starts_with("NFeConsultaProtocolo4")) << passed;
  }
}

}  // namespace
}  // namespace velnor
