// Events whose answer, rewritten on its way back, holds no registration of the
// event sent: another key's only, or two of the event that disagree. Such an
// answer is unreadable and settled by the note's query in the same run; with
// the query failing too the error stands, exit 1, and nothing is filed.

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

constexpr const char* kCancelled = "135 - Cancelamento de NFe Homologado";
constexpr const char* kRegistered = "Evento registrado e vinculado a NF-e";
constexpr const char* kAdvice = ". Consulte a situação da nota antes de reenviar.";
constexpr const char* kEventService = "NFeRecepcaoEvento4";
constexpr const char* kQueryService = "NFeConsultaProtocolo4";

// The search resumes after the inserted text, so a `to` that contains `from` is not replaced
// again. `from` must not be empty: it would match at every position.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

// The answer's registrations once more after them, `change` made to the copy.
std::function<std::string(const std::string&)> RegisteredTwice(std::function<std::string(std::string)> change) {
  return [change](const std::string& body) {
    // "<retEvento" does not match the enclosing "<retEnvEvento", so the slice starts at the first
    // registration and runs to the envelope's closing tag. The copy goes in before that tag and
    // stays inside the envelope.
    const std::size_t start = body.find("<retEvento");
    const std::size_t end = body.find("</retEnvEvento>");
    // An answer lacking either mark, such as a SOAP fault, goes on unchanged.
    if (start == std::string::npos || end == std::string::npos) return body;
    std::string copy = change(body.substr(start, end - start));
    return body.substr(0, end) + copy + body.substr(end);
  };
}

class EventRegistrationsCliTest : public test::ProxiedAuthorityTest {
 protected:
  void SetUp() override { Start(true, 2000, {}); }
};

TEST_F(EventRegistrationsCliTest, AnAnswerWithoutTheEventsOwnRegistrationIsSettledByTheNotesQuery) {
  test::NoteFields other;
  other.number = 999;
  // Number 999 lies outside the numbers the rounds use, 601 to 612, so this key is never that of
  // the event sent.
  const std::string otherKey = test::NoteKey(other);
  struct Case {
    const char* name;
    int code;
    std::function<std::string(const std::string&, const std::string&)> rewrite;  // body, key
    bool queried;  // the answer is unreadable and the note queried
  };
  const auto otherKeys = [&](const std::string& body, const std::string& key) {
    return Replaced(body, key, otherKey);
  };
  // Only the copy is changed: the first registration still says 135 while the second, for the same
  // key, says 573.
  const auto disagreeing = [](const std::string& body, const std::string&) {
    return RegisteredTwice([](std::string copy) { return Replaced(copy, "<cStat>135<", "<cStat>573<"); })(body);
  };
  // Identical registrations do not contradict each other, so this answer counts as readable and no
  // query is expected.
  const auto equal = [](const std::string& body, const std::string&) {
    return RegisteredTwice([](std::string copy) { return copy; })(body);
  };
  const std::vector<Case> cases{
      {"cancelamento, registro de outra chave", 5, otherKeys, true},
      {"cancelamento, dois registros divergentes", 5, disagreeing, true},
      {"cancelamento, o mesmo registro duas vezes", 5, equal, false},
      {"carta, registro de outra chave", 7, otherKeys, true},
      {"carta, dois registros divergentes", 7, disagreeing, true},
      {"manifestação, registro de outra chave", 31, otherKeys, true},
  };
  long number = 600;
  for (const Case& c : cases) {
    for (const bool queryAnswers : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (queryAnswers ? ", consulta respondida" : ", consulta 500"));
      test::NoteFields fields;
      // A new number each round gives each event a note of its own, untouched by earlier rounds.
      fields.number = ++number;
      if (c.code == 31) fields.recipient = test::TestPki().cnpj;
      const std::string key = test::NoteKey(fields);
      EventInput(c.code, key, Authorise(fields));
      // The proxy rewrites after the authority has replied, so the event is already registered
      // under its true key. That is what lets the query settle it.
      proxy_->Rewrite(kEventService, [&c, key](const std::string& body) { return c.rewrite(body, key); });
      // Every other service fails: nothing is recovered by accident.
      std::vector<AnswerFault> failures(4, AnswerFault::kServerError);
      // Spoil replaces the service's queue, so the empty list also drops the failures left unused
      // by the round before.
      proxy_->Spoil(kQueryService, queryAnswers ? std::vector<AnswerFault>{} : failures);
      proxy_->Spoil("NFeStatusServico4", failures);
      // Files pile up over the rounds, so the snapshot is taken just before the run and the
      // expected list holds only what this run adds.
      const std::vector<std::string> before = Archived();
      const std::size_t from = proxy_->Passed().size();

      const test::RunResult r = Run(c.code);
      const std::string answer = AnswerText();
      // A readable answer needs no query: the same registration twice succeeds even in the round
      // where the query would give 500.
      const bool registered = queryAnswers || !c.queried;
      std::vector<std::string> filed = before;
      if (registered) {
        EXPECT_EQ(r.status, 0) << r.err;
        if (c.code == 5) {
          EXPECT_EQ(answer, kCancelled);
          filed.push_back("202603/Can/" + key + "-ProcCAN.xml");
        } else if (c.code == 7) {
          EXPECT_TRUE(answer.starts_with("Retorno - Carta de Correção Eletrônica - CCe\r\n" + key + "\r\n135\r\n"))
              << answer;
          filed.push_back("202603/CCe/" + key + "-1-Proc-CCe.xml");
        } else {
          EXPECT_EQ(answer, key + "\r\nCiencia da Operacao\r\n135\r\n" + kRegistered + "\r\n");
          EXPECT_TRUE(std::filesystem::exists(KeptManifestation("210210", key)));
        }
      } else {
        EXPECT_EQ(r.status, 1) << r.err;
        const std::string unreadable =
            "Retorno da SEFAZ ilegível: o retorno não traz o registro do evento ";
        const std::string disagree = "Retorno da SEFAZ ilegível: o retorno traz registros divergentes do evento ";
        // A refusal carrying the registration's number disagrees with itself.
        const std::string numbered = "Retorno da SEFAZ ilegível: evento da nota " + key + " não registrado (573) com número";
        const std::string expected = c.code == 31 ? "Erro: " : "";
        // The copy turned into 573 keeps the rest of its registration, so the program may object
        // to that before it compares the two. Either wording is accepted, but the advice is
        // checked only in the second.
        if (!answer.starts_with(expected + numbered)) {
          EXPECT_TRUE(answer.starts_with(expected + unreadable) || answer.starts_with(expected + disagree)) << answer;
          EXPECT_NE(answer.find(" da nota " + key + kAdvice), std::string::npos) << answer;
        }
        // The message quotes the key, so this also relies on no key used here containing 135.
        EXPECT_EQ(answer.find("135"), std::string::npos) << answer;
        EXPECT_FALSE(std::filesystem::exists(KeptManifestation("210210", key)));
      }
      // The new path was appended at the end, and the comparison depends on order.
      std::sort(filed.begin(), filed.end());
      EXPECT_EQ(Archived(), filed);
      // The event, then the note's query only when the answer is unreadable.
      std::vector<std::string> passed{std::string(kEventService) + " -"};
      // Rewriting is not recorded as a fault, so the event shows "-". With the query failing the
      // record is "NFeRecepcaoEvento4 -", "NFeConsultaProtocolo4 500": one query, not repeated,
      // though four failures were queued.
      if (c.queried) passed.push_back(std::string(kQueryService) + (queryAnswers ? " -" : " 500"));
      EXPECT_EQ(PassedSince(from), passed);
      // The empty function turns rewriting off. The stored one refers to `c`, which must not be
      // used once `cases` is gone, and the fixture's proxy outlives it.
      proxy_->Rewrite(kEventService, {});
    }
  }
}

}  // namespace
}  // namespace velnor
