// The built program against an authority of the test's own that rewrites one
// answer of the fake so that it cannot be read whole: a status twice or not of
// three digits, a batch whose status disagrees with what it holds, a protocol
// without its number, digest or environment or with two infProt, a namespace
// written in other letters, a registration without its number or time, a
// voiding without its date. A send or an event is then settled by the note's
// query in the same run (authorised and filed, registered and filed, each
// document valid against its schema); with the query failing too, "consulte",
// exit status 1, nothing filed. A voiding is unreadable, exit status 1, never
// filed under a month it does not carry; operation 2's own query unreadable.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/proxied_authority_fixture.h"

namespace velnor {
namespace {

using test::AnswerFault;
using test::FixedWidthLine;
using test::ReadBytes;
using Rewriting = std::function<std::string(const std::string&)>;

constexpr const char* kUnreadable = "Retorno da SEFAZ ilegível: ";
constexpr const char* kMayHold = ". A SEFAZ pode ter recebido a nota: consulte a situação da nota antes de reenviar.";
constexpr const char* kUpperCaseNFe = "HTTP://WWW.PORTALFISCAL.INF.BR/NFE";
constexpr const char* kQueryService = "NFeConsultaProtocolo4";
constexpr int kTimeOut = 4000;

enum class Operation { kSendSynchronous, kSendAsynchronous, kCancellation, kLetter, kVoiding, kQuery };

struct Row {
  const char* name;
  Operation operation;
  const char* service;  // whose answer is rewritten
  Rewriting rewrite;
  bool held = true;  // the authority holds the note (authorised before the run)
};

// Where the first element `name` at or after `from` lies, from "<name" to
// after its end tag; npos when it is not there.
std::pair<std::size_t, std::size_t> ElementAt(const std::string& body, const std::string& name, std::size_t from = 0) {
  const std::size_t start = body.find("<" + name, from);
  const std::size_t end = start == std::string::npos ? start : body.find("</" + name + ">", start);
  if (end == std::string::npos) return {std::string::npos, std::string::npos};
  return {start, end + name.size() + 3};
}

// The answer with the first `from` inside its first element `within` (the
// whole answer for an empty one) made `to`; `from` must be there.
Rewriting Replaced(const std::string& from, const std::string& to, const std::string& within = "") {
  return [=](std::string body) {
    const auto [start, end] = within.empty() ? std::pair<std::size_t, std::size_t>{0, body.size()}
                                             : ElementAt(body, within);
    const std::size_t at = start == std::string::npos ? start : body.find(from, start);
    EXPECT_TRUE(at != std::string::npos && at < end) << from << " em " << body;
    if (at != std::string::npos && at < end) body.replace(at, from.size(), to);
    return body;
  };
}

// The answer without its first elements named `names`.
Rewriting Without(std::vector<std::string> names) {
  return [=](std::string body) {
    for (const std::string& name : names) {
      const auto [start, end] = ElementAt(body, name);
      EXPECT_NE(start, std::string::npos) << name << " em " << body;
      if (start != std::string::npos) body.erase(start, end - start);
    }
    return body;
  };
}

// The answer with the text of its first element `name` made `value`.
Rewriting Valued(const std::string& name, const std::string& value) {
  return [=](std::string body) {
    const auto [start, end] = ElementAt(body, name);
    EXPECT_NE(start, std::string::npos) << name << " em " << body;
    if (start == std::string::npos) return body;
    const std::size_t open = body.find('>', start) + 1;
    body.replace(open, end - name.size() - 3 - open, value);
    return body;
  };
}

// The protocol holding a second infProt after its own, denied (302).
std::string TwoInfProt(std::string body) {
  const auto [start, end] = ElementAt(body, "infProt");
  EXPECT_NE(start, std::string::npos) << body;
  if (start == std::string::npos) return body;
  std::string denied = body.substr(start, end - start);
  denied.replace(denied.find("<cStat>100</cStat>"), 18, "<cStat>302</cStat>");
  body.insert(end, denied);
  return body;
}

std::vector<Row> Rows() {
  using enum Operation;
  const std::string upperCase = std::string("xmlns=\"") + kUpperCaseNFe + "\"";
  const std::string nfe = "xmlns=\"http://www.portalfiscal.inf.br/nfe\"";
  std::vector<Row> rows = {
      {"lote 105 ao lado do protocolo 100", kSendSynchronous, "NFeAutorizacao4", Replaced("<cStat>104<", "<cStat>105<")},
      {"lote 225 ao lado do protocolo 100", kSendSynchronous, "NFeAutorizacao4", Replaced("<cStat>104<", "<cStat>225<")},
      {"lote 100 ao lado do protocolo 100", kSendSynchronous, "NFeAutorizacao4", Replaced("<cStat>104<", "<cStat>100<")},
      {"lote 1O4", kSendSynchronous, "NFeAutorizacao4", Replaced("<cStat>104<", "<cStat>1O4<")},
      {"raiz em namespace de outras letras", kSendSynchronous, "NFeAutorizacao4",
       Replaced("<retEnviNFe " + nfe, "<retEnviNFe " + upperCase)},
      {"lote 108 e 103", kSendAsynchronous, "NFeAutorizacao4",
       Replaced("<cStat>103</cStat>", "<cStat>108</cStat><cStat>103</cStat>")},
      {"lote 1O3", kSendAsynchronous, "NFeAutorizacao4", Replaced("<cStat>103<", "<cStat>1O3<")},
      {"lote 104 sem protocolo", kSendAsynchronous, "NFeAutorizacao4", Replaced("<cStat>103<", "<cStat>104<")},
      {"recibo 225 e 104", kSendAsynchronous, "NFeRetAutorizacao4",
       Replaced("<cStat>104</cStat>", "<cStat>225</cStat><cStat>104</cStat>")},
  };
  // The protocol's own faults, on both roads.
  for (const auto& [operation, service] : {std::pair{kSendSynchronous, "NFeAutorizacao4"},
                                           std::pair{kSendAsynchronous, "NFeRetAutorizacao4"}}) {
    rows.push_back({"infProt sem digVal", operation, service, Without({"digVal"})});
    rows.push_back({"infProt sem nProt", operation, service, Without({"nProt"})});
    rows.push_back({"infProt de produção", operation, service, Replaced("<tpAmb>2<", "<tpAmb>1<", "protNFe")});
    rows.push_back({"protNFe com dois infProt, 100 e 302", operation, service, TwoInfProt});
    rows.push_back({"infProt em namespace de outras letras", operation, service,
                    Replaced("<infProt", "<infProt " + upperCase)});
    rows.push_back({"cStat do infProt em namespace de outras letras", operation, service,
                    Replaced("<cStat>100<", "<cStat " + upperCase + ">100<", "protNFe")});
  }
  // The event batch's status and the registration's fields, for the
  // cancellation and the correction letter.
  for (const Operation operation : {kCancellation, kLetter}) {
    const std::vector<std::pair<const char*, Rewriting>> faults = {
        {"lote 215 e 128", Replaced("<cStat>128</cStat>", "<cStat>215</cStat><cStat>128</cStat>")},
        {"lote 1Z8", Replaced("<cStat>128<", "<cStat>1Z8<")},
        {"lote 215 ao lado do registro 135", Replaced("<cStat>128<", "<cStat>215<")},
        {"lote 999 ao lado do registro 135", Replaced("<cStat>128<", "<cStat>999<")},
        {"registro sem nProt", Without({"nProt"})},
        {"registro com nProt vazio", Valued("nProt", "")},
        {"registro com nProt abc", Valued("nProt", "abc")},
        {"registro sem dhRegEvento", Without({"dhRegEvento"})},
        {"registro com dhRegEvento ontem", Valued("dhRegEvento", "ontem")},
        {"registro 135 e 573", Replaced("<cStat>135</cStat>", "<cStat>135</cStat><cStat>573</cStat>")},
        {"registro 0135", Replaced("<cStat>135<", "<cStat>0135<")},
        {"registro com brancos", Replaced("<cStat>135<", "<cStat> 135 <")},
    };
    for (const auto& [name, rewrite] : faults) rows.push_back({name, operation, "NFeRecepcaoEvento4", rewrite});
  }
  const std::vector<std::pair<const char*, Rewriting>> voidings = {
      {"102 sem dhRecbto nem nProt", Without({"dhRecbto", "nProt"})},
      {"563 e 102", Replaced("<cStat>102</cStat>", "<cStat>563</cStat><cStat>102</cStat>")},
      {"102 com nProt abc", Valued("nProt", "abc")},
      {"102 com dhRecbto ontem", Valued("dhRecbto", "ontem")},
  };
  for (const auto& [name, rewrite] : voidings) rows.push_back({name, kVoiding, "NFeInutilizacao4", rewrite});
  // Operation 2's own query.
  rows.push_back({"108 antes de 217", kQuery, kQueryService,
                  Replaced("<cStat>217</cStat>", "<cStat>108</cStat><cStat>217</cStat>"), false});
  rows.push_back({"protocolo sem digVal", kQuery, kQueryService, Without({"digVal"})});
  rows.push_back({"protocolo de produção", kQuery, kQueryService, Replaced("<tpAmb>2<", "<tpAmb>1<", "protNFe")});
  return rows;
}

std::string NameOf(Operation operation) {
  switch (operation) {
    case Operation::kSendSynchronous: return "envio síncrono";
    case Operation::kSendAsynchronous: return "envio assíncrono";
    case Operation::kCancellation: return "cancelamento";
    case Operation::kLetter: return "carta de correção";
    case Operation::kVoiding: return "inutilização";
    case Operation::kQuery: return "consulta";
  }
  return "?";
}

void PrintTo(const Row& row, std::ostream* out) { *out << NameOf(row.operation) << ", " << row.name; }

class WholeAnswersCliTest : public test::ProxiedAuthorityTest, public ::testing::WithParamInterface<Row> {
 protected:
  bool IsSend() const {
    return GetParam().operation == Operation::kSendSynchronous || GetParam().operation == Operation::kSendAsynchronous;
  }

  void Start() {
    const bool send = IsSend();
    ProxiedAuthorityTest::Start(!send, send ? kTimeOut : 2000,
                                {GetParam().operation == Operation::kSendSynchronous ? "Modo Sincrono NF-e=1"
                                                                                     : "Modo Sincrono NF-e=0",
                                 "Tentativas=1"});
  }

  // Sends a note: authorised and filed when the query answers, else "consulte".
  void ExpectSend(int number, bool queryAnswers) {
    const std::vector<std::string> before = Archived();
    const test::RunResult r = Send({Note(number)});
    const std::vector<std::string> lines = AnswerLines();
    if (queryAnswers) {
      EXPECT_EQ(r.status, 0) << r.err;
      ASSERT_EQ(lines.size(), 4u) << AnswerText();
      EXPECT_EQ(lines[1], "100");
      EXPECT_EQ(lines[3], "Autorizado o uso da NF-e");
      const std::string filed = ReadBytes(FiledNote(lines[0]));
      EXPECT_NE(filed.find("<nProt>" + lines[2] + "</nProt>"), std::string::npos);
      EXPECT_EQ(FiledSchemaErrors(FiledNote(lines[0]), "procNFe_v4.00.xsd"), std::vector<std::string>{});
      return;
    }
    EXPECT_EQ(r.status, 1) << r.err;
    ASSERT_EQ(lines.size(), 2u) << AnswerText();
    EXPECT_TRUE(lines[0].starts_with("Erro envio da NF-e: [chNFe:")) << lines[0];
    EXPECT_NE(lines[1].find(kUnreadable), std::string::npos) << lines[1];
    EXPECT_TRUE(lines[1].ends_with(kMayHold)) << lines[1];
    EXPECT_EQ(Archived(), before);
  }

  // An event of an authorised note: registered and filed when the query
  // answers, else unreadable.
  void ExpectEvent(int number, bool queryAnswers) {
    const int code = GetParam().operation == Operation::kCancellation ? 5 : 7;
    test::NoteFields fields;
    fields.number = number;
    const std::string key = test::NoteKey(fields);
    EventInput(code, key, Authorise(fields));
    const std::vector<std::string> before = Archived();
    const test::RunResult r = Run(code);
    const std::string answer = AnswerText();
    if (!queryAnswers) {
      EXPECT_EQ(r.status, 1) << r.err;
      EXPECT_NE(answer.find(kUnreadable), std::string::npos) << answer;
      // Never the registration's answer.
      EXPECT_FALSE(answer.starts_with("135") || answer.find("\r\n135\r\n") != std::string::npos) << answer;
      EXPECT_EQ(Archived(), before);
      return;
    }
    EXPECT_EQ(r.status, 0) << r.err;
    const std::filesystem::path shelf = work_ / "notas" / "202603";
    if (code == 5) {
      EXPECT_EQ(answer, "135 - Cancelamento de NFe Homologado");
      const std::filesystem::path filed = shelf / "Can" / (key + "-ProcCAN.xml");
      ASSERT_TRUE(std::filesystem::exists(filed));
      EXPECT_EQ(FiledSchemaErrors(filed, "procEventoCancNFe_v1.00.xsd"), std::vector<std::string>{});
    } else {
      const std::vector<std::string> lines = test::CrLfLines(answer);
      ASSERT_EQ(lines.size(), 5u) << answer;
      EXPECT_EQ(lines[1], key);
      EXPECT_EQ(lines[2], "135");
      EXPECT_TRUE(lines[3].size() == 15 && lines[3].find_first_not_of("0123456789") == std::string::npos) << lines[3];
      const std::filesystem::path filed = shelf / "CCe" / (key + "-1-Proc-CCe.xml");
      ASSERT_TRUE(std::filesystem::exists(filed));
      EXPECT_EQ(FiledSchemaErrors(filed, "procCCeNFe_v1.00.xsd"), std::vector<std::string>{});
    }
  }

  // A voiding whose answer cannot be read: unreadable, nothing filed.
  void ExpectVoiding() {
    Input({FixedWidthLine("16")
               .At(3, test::TestPki().cnpj)
               .At(17, "26")
               .At(19, "SP")
               .At(21, "55")
               .At(23, "1")
               .At(26, "000000040")
               .At(35, "000000041")
               .At(44, "Numeração pulada por falha do sistema")});
    const test::RunResult r = Run(6);
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string answer = AnswerText();
    EXPECT_TRUE(answer.starts_with(kUnreadable)) << answer;
    EXPECT_EQ(Archived(), std::vector<std::string>{});
  }

  // Operation 2 whose answer cannot be read: the key and why, nothing filed,
  // never the answer's status.
  void ExpectQuery() {
    test::NoteFields fields;
    fields.number = 900;
    const std::string key = test::NoteKey(fields);
    if (GetParam().held) Authorise(fields);
    Input({FixedWidthLine("13").At(3, key).At(47, "SP").At(49, test::TestPki().cnpj).At(63, "1").At(64, "N")});
    Run(2);
    const std::string answer = AnswerText();
    EXPECT_TRUE(answer.starts_with(key + "\r\n" + kUnreadable)) << answer;
    EXPECT_EQ(Archived(), std::vector<std::string>{});
  }
};

TEST_P(WholeAnswersCliTest, AnAnswerNotReadWholeIsSettledByTheNotesQueryOrIsUnreadable) {
  const Row& row = GetParam();
  Start();
  proxy_->Rewrite(row.service, row.rewrite);
  if (row.operation == Operation::kVoiding) {
    ExpectVoiding();
    return;
  }
  if (row.operation == Operation::kQuery) {
    ExpectQuery();
    return;
  }
  int number = 800;
  for (const bool queryAnswers : {true, false}) {
    SCOPED_TRACE(queryAnswers ? "consulta respondida" : "consulta 500");
    proxy_->Spoil(kQueryService, queryAnswers ? std::vector<AnswerFault>{}
                                              : std::vector<AnswerFault>(3, AnswerFault::kServerError));
    const std::size_t from = proxy_->Passed().size();
    if (IsSend())
      ExpectSend(++number, queryAnswers);
    else
      ExpectEvent(++number, queryAnswers);
    const std::vector<std::string> passed = PassedSince(from);
    EXPECT_NE(std::find_if(passed.begin(), passed.end(),
                           [](const std::string& p) { return p.starts_with(kQueryService); }),
              passed.end());
  }
}

INSTANTIATE_TEST_SUITE_P(Rewrites, WholeAnswersCliTest, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           std::string name = NameOf(info.param.operation) + "_" + info.param.name;
                           for (char& c : name)
                             if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
                               c = '_';
                           return name + "_" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace velnor
