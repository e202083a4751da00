// The built program against an authority of the test's own that answers in
// shapes the authority's schemas do not give: elements of another namespace
// before the NF-e ones, the right name in the wrong place, a whole answer of
// another namespace, a text holding elements. Each value is read where its
// schema puts it, in the NF-e namespace: the note's own refusal stands, or the
// answer is unreadable (exit status 1, nothing filed), never an authorisation
// read from elsewhere. A correct answer whose elements carry a prefix still
// authorises. And a batch still in processing when the receipt polls run out
// is followed by the note's query, as a lost answer is.

#include <chrono>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/proxied_authority_fixture.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;
using test::AnswerFault;
using test::ReadBytes;
using test::WriteBytes;

constexpr const char* kNFe = "http://www.portalfiscal.inf.br/nfe";
constexpr const char* kAuthorised = "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>";
constexpr const char* kRefused =
    "<cStat>539</cStat><xMotivo>Rejeição: Duplicidade de NF-e com diferença na Chave de Acesso</xMotivo>";
constexpr const char* kMayHold = ". A SEFAZ pode ter recebido a nota: consulte a situação da nota antes de reenviar.";
constexpr int kTimeOut = 4000;

// `text` with its first `from` replaced by `to`; `from` must be there.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from << " em " << text;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Where the first element `name` of the text lies, from "<name" to its end tag.
std::pair<std::size_t, std::size_t> ElementAt(const std::string& text, const std::string& name) {
  const std::size_t from = text.find("<" + name);
  const std::size_t end = text.find("</" + name + ">", from);
  EXPECT_NE(end, std::string::npos) << name << " em " << text;
  return {from, end == std::string::npos ? text.size() : end + name.size() + 3};
}

// The authorising protocol of an answer turned into a refusal (539); its
// protocol number kept, as a hostile answer may.
std::string Refusal(const std::string& protocol) { return Replaced(protocol, kAuthorised, kRefused); }

// The answer's protocol refused, beside a copy of the authorising one in a
// namespace of another (`foreignFirst`: before it, else after): only the
// NF-e protocol is the note's.
std::function<std::string(const std::string&)> ForeignProtocol(bool foreignFirst) {
  return [foreignFirst](const std::string& body) {
    const auto [from, to] = ElementAt(body, "protNFe");
    const std::string protocol = body.substr(from, to - from);
    const std::string foreign = Replaced(protocol, "<protNFe ", "<protNFe xmlns=\"urn:evil\" ");
    const std::string refused = Refusal(protocol);
    return body.substr(0, from) + (foreignFirst ? foreign + refused : refused + foreign) + body.substr(to);
  };
}

// The answer's protocol refused, its infProt holding an element with a cStat
// 100 before its own.
std::string NestedStatus(const std::string& body) {
  const auto [from, to] = ElementAt(body, "protNFe");
  const std::string refused =
      Replaced(Refusal(body.substr(from, to - from)), "<cStat>539</cStat>", "<obs><cStat>100</cStat></obs><cStat>539</cStat>");
  return body.substr(0, from) + refused + body.substr(to);
}

// The answer's document `root` moved, whole, into a namespace of another.
std::function<std::string(const std::string&)> WholeForeign(const std::string& root) {
  return [root](const std::string& body) {
    return Replaced(body, "<" + root + " xmlns=\"" + kNFe + "\"", "<" + root + " xmlns=\"urn:evil\"");
  };
}

// The answer's document `root` with every element of it prefixed "nfe:", the
// prefix bound to the NF-e namespace on the root.
std::function<std::string(const std::string&)> Prefixed(const std::string& root) {
  return [root](const std::string& body) {
    const auto [from, to] = ElementAt(body, root);
    std::string document = std::regex_replace(body.substr(from, to - from), std::regex("<(/?)([A-Za-z])"), "<$1nfe:$2");
    document = Replaced(document, "xmlns=\"", "xmlns:nfe=\"");
    return body.substr(0, from) + document + body.substr(to);
  };
}

// The query's answer: the note with status `cStat`, no protocol.
std::function<std::string(const std::string&)> QueryAnswering(int cStat, const std::string& reason) {
  return [cStat, reason](const std::string& body) {
    const auto [from, to] = ElementAt(body, "retConsSitNFe");
    const std::string key = body.substr(body.find("<chNFe>", from), 51);
    return body.substr(0, from) + "<retConsSitNFe xmlns=\"" + kNFe +
           "\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>TESTE</verAplic><cStat>" + std::to_string(cStat) +
           "</cStat><xMotivo>" + reason + "</xMotivo><cUF>35</cUF><dhRecbto>2026-03-10T10:00:00-03:00</dhRecbto>" +
           key + "</retConsSitNFe>" + body.substr(to);
  };
}

class AnswerPlacesCliTest : public test::ProxiedAuthorityTest {
 protected:
  // The authority behind the proxy, its clock the machine's; one more receipt
  // query after the first.
  void Start(const std::vector<std::string>& settings, bool boxes = false) {
    std::vector<std::string> lines = settings;
    lines.push_back("Tentativas=1");
    ProxiedAuthorityTest::Start(false, kTimeOut, lines, boxes);
  }
  test::RunResult Send(int number) { return ProxiedAuthorityTest::Send({Note(number)}); }

  // Whether the answer has `count` lines; a failure of the case otherwise.
  bool LinesAre(const std::vector<std::string>& lines, std::size_t count) const {
    EXPECT_EQ(lines.size(), count) << AnswerText();
    return lines.size() == count;
  }
  // No line of the answer is an authorisation's.
  void ExpectNoAuthorisation() const {
    for (const std::string& line : AnswerLines()) {
      EXPECT_NE(line, "100") << AnswerText();
      EXPECT_EQ(line.find("Autorizado o uso"), std::string::npos) << AnswerText();
    }
  }
};

// The synchronous answer's protocol is the NF-e protNFe, child of the answer's
// root, and its status the child of its infProt: a protocol of another
// namespace, or a cStat 100 inside another element, is no authorisation. A
// refusal that keeps the authorisation's number disagrees with itself: the
// note's query tells what the authority holds, the note authorised.
TEST_F(AnswerPlacesCliTest, OnlyTheNFeProtocolAtItsPlaceGivesTheNotesStatus) {
  Start({"Modo Sincrono NF-e=1"});
  const struct {
    const char* name;
    std::function<std::string(const std::string&)> rewrite;
  } cases[] = {
      {"protNFe de outro namespace antes", ForeignProtocol(true)},
      {"cStat 100 dentro de outro elemento", NestedStatus},
  };
  int number = 500;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    proxy_->Rewrite("NFeAutorizacao4", c.rewrite);
    const test::RunResult r = Send(++number);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = AnswerLines();
    if (!LinesAre(lines, 4)) continue;
    EXPECT_EQ(lines[1], "100");
    EXPECT_TRUE(std::filesystem::exists(FiledNote(lines[0])));
    EXPECT_NE(Log().find("com número (nProt), que só a autorização ou a denegação tem"), std::string::npos);
  }
}

// The same of the receipt's answer in an asynchronous send, the protocol of
// another namespace after the note's; the refusal with its number settled by
// the note's query.
TEST_F(AnswerPlacesCliTest, OnlyTheNFeProtocolOfTheReceiptGivesTheNotesStatus) {
  Start({"Modo Sincrono NF-e=0"});
  proxy_->Rewrite("NFeRetAutorizacao4", ForeignProtocol(false));
  const test::RunResult r = Send(511);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = AnswerLines();
  ASSERT_EQ(lines.size(), 4u) << AnswerText();
  EXPECT_EQ(lines[1], "100");
  EXPECT_TRUE(std::filesystem::exists(FiledNote(lines[0])));
}

// An answer whose root is not the service's answer of the NF-e namespace is
// unreadable: its situation then asked of the note's query, itself answered
// so, the note's situation is unknown (exit status 1), nothing filed.
TEST_F(AnswerPlacesCliTest, AWholeAnswerOfAnotherNamespaceIsUnreadable) {
  for (const bool synchronous : {true, false}) {
    SCOPED_TRACE(synchronous ? "síncrono" : "assíncrono");
    Start({synchronous ? "Modo Sincrono NF-e=1" : "Modo Sincrono NF-e=0"});
    proxy_->Rewrite(synchronous ? "NFeAutorizacao4" : "NFeRetAutorizacao4",
                    WholeForeign(synchronous ? "retEnviNFe" : "retConsReciNFe"));
    proxy_->Rewrite("NFeConsultaProtocolo4", WholeForeign("retConsSitNFe"));
    const int number = synchronous ? 521 : 522;
    const std::vector<std::string> before = Archived();
    const test::RunResult r = Send(number);
    EXPECT_EQ(r.status, 1) << r.err;
    const std::vector<std::string> lines = AnswerLines();
    if (!LinesAre(lines, 2)) continue;
    EXPECT_TRUE(lines[0].starts_with("Erro envio da NF-e: [chNFe:")) << lines[0];
    const std::string unreadable =
        "Retorno da SEFAZ ilegível: nenhum código de situação (cStat) da NF-e no retorno" + std::string(kMayHold);
    EXPECT_EQ(lines[1], synchronous ? std::to_string(number) + "->0-" + unreadable : unreadable);
    ExpectNoAuthorisation();
    EXPECT_EQ(Archived(), before);
    EXPECT_NE(Log().find("e a consulta da nota falhou: "), std::string::npos);
  }
}

// An empty answer is an answer lost; the query's empty too, the failure line
// ends the reason with one period before the advice.
TEST_F(AnswerPlacesCliTest, AnEmptyAnswerIsLostAndItsLineHasOnePeriodBeforeTheAdvice) {
  Start({"Modo Sincrono NF-e=1"});
  const auto empty = [](const std::string&) { return std::string(); };
  proxy_->Rewrite("NFeAutorizacao4", empty);
  proxy_->Rewrite("NFeConsultaProtocolo4", empty);
  const test::RunResult r = Send(525);
  EXPECT_EQ(r.status, 1) << r.err;
  const std::vector<std::string> lines = AnswerLines();
  ASSERT_EQ(lines.size(), 2u) << AnswerText();
  EXPECT_TRUE(lines[1].starts_with("525->0-")) << lines[1];
  EXPECT_TRUE(lines[1].ends_with("Erro ao obter resposta do webservice" + std::string(kMayHold))) << lines[1];
}

// A correct answer whose NF-e elements carry a prefix is read by their
// namespace: the note is authorised and filed with its protocol.
TEST_F(AnswerPlacesCliTest, ACorrectAnswerWithPrefixedElementsAuthorisesAndFiles) {
  for (const bool synchronous : {true, false}) {
    SCOPED_TRACE(synchronous ? "síncrono" : "assíncrono");
    Start({synchronous ? "Modo Sincrono NF-e=1" : "Modo Sincrono NF-e=0"});
    proxy_->Rewrite("NFeStatusServico4", Prefixed("retConsStatServ"));
    proxy_->Rewrite("NFeAutorizacao4", Prefixed("retEnviNFe"));
    proxy_->Rewrite("NFeRetAutorizacao4", Prefixed("retConsReciNFe"));
    const test::RunResult r = Send(synchronous ? 531 : 532);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = AnswerLines();
    if (!LinesAre(lines, 4)) continue;
    EXPECT_EQ(lines[1], "100");
    EXPECT_EQ(lines[3], "Autorizado o uso da NF-e");
    const fs::path filed = FiledNote(lines[0]);
    EXPECT_NE(ReadBytes(filed).find("<nProt>" + lines[2] + "</nProt>"), std::string::npos);
    EXPECT_EQ(FiledSchemaErrors(filed, "procNFe_v4.00.xsd"), std::vector<std::string>{});
  }
}

// A batch the authority still has in processing when the receipt polls run
// out is followed by the note's query in the same run: the note is reported
// as the authority holds it, or its situation is unknown (exit status 1) with
// the batch's own status, never "Lote em processamento" alone with exit 0.
TEST_F(AnswerPlacesCliTest, ABatchStillInProcessingIsFollowedByTheNotesQuery) {
  const struct {
    const char* name;
    std::function<void(test::FaultProxy&)> query;
    bool authorised;
  } cases[] = {
      {"consulta autorizada", [](test::FaultProxy&) {}, true},
      {"consulta com erro 500",
       [](test::FaultProxy& proxy) { proxy.Spoil("NFeConsultaProtocolo4", {AnswerFault::kServerError}); }, false},
      {"consulta sem a nota (217)",
       [](test::FaultProxy& proxy) {
         proxy.Rewrite("NFeConsultaProtocolo4",
                       QueryAnswering(217, "Rejeição: NF-e não consta na base de dados da SEFAZ"));
       },
       false},
      {"consulta em processamento (105)",
       [](test::FaultProxy& proxy) { proxy.Rewrite("NFeConsultaProtocolo4", QueryAnswering(105, "Lote em processamento")); },
       false},
  };
  int number = 540;
  for (const bool synchronous : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(synchronous ? "síncrono, " : "assíncrono, ") + c.name);
      Start({synchronous ? "Modo Sincrono NF-e=1" : "Modo Sincrono NF-e=0"}, true);
      // Received for later (103) in a synchronous send too, and never processed while polled.
      authority_->Control("sync103 on");
      authority_->Control("processing 100");
      c.query(*proxy_);
      const std::vector<std::string> before = Archived();
      const test::RunResult r = Send(++number);
      const std::vector<std::string> lines = AnswerLines();
      std::vector<std::string> passed;
      for (const std::string& request : PassedSince(0)) passed.push_back(request.substr(0, request.find(' ')));
      passed.resize(4);
      EXPECT_EQ(passed, (std::vector<std::string>{"NFeAutorizacao4", "NFeRetAutorizacao4", "NFeRetAutorizacao4",
                                                  "NFeConsultaProtocolo4"}));
      EXPECT_NE(Log().find(": lote ainda em processamento após as consultas do recibo (Lote em processamento)"),
                std::string::npos)
          << Log();
      if (c.authorised) {
        EXPECT_EQ(r.status, 0) << r.err;
        if (!LinesAre(lines, 4)) continue;
        EXPECT_EQ(lines[1], "100");
        EXPECT_EQ(lines[3], "Autorizado o uso da NF-e");
        EXPECT_NE(ReadBytes(FiledNote(lines[0])).find("<nProt>" + lines[2] + "</nProt>"), std::string::npos);
        continue;
      }
      EXPECT_EQ(r.status, 1) << r.err;
      if (!LinesAre(lines, 2)) continue;
      EXPECT_TRUE(lines[0].starts_with("Erro envio da NF-e: [chNFe:")) << lines[0];
      const std::string held = "Lote em processamento" + std::string(kMayHold);
      EXPECT_EQ(lines[1], synchronous ? std::to_string(number) + "->105-" + held : held);
      EXPECT_EQ(Archived(), before);
      // The box's text on its own lines: no bare carriage return on stderr.
      EXPECT_EQ(r.err.find('\r'), std::string::npos) << r.err;
    }
  }
}

}  // namespace
}  // namespace velnor
