// A protocol answers only for the signed note it authorised: a note sent again
// with other content is answered as the one authorised, with a warning; an
// authorisation of another signature is settled by the note's query, never
// taken for a refusal.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/proxied_authority_fixture.h"

namespace velnor {
namespace {

using test::AnswerFault;
using test::ReadBytes;

constexpr const char* kAuthorised = "Autorizado o uso da NF-e";
constexpr int kTimeOut = 2000;

class ProvenNotesCliTest : public test::ProxiedAuthorityTest {
 protected:
  // The example's note `number` with `info` as its additional information.
  static test::SendLines WithInfo(int number, const std::string& info) {
    test::SendLines note = Note(number);
    note.push_back("10" + info);
    return note;
  }
};

// The answer's digVal replaced by another signature's.
std::string OtherDigest(const std::string& body) {
  std::string rewritten = body;
  const std::size_t start = rewritten.find("<digVal>");
  if (start != std::string::npos)
    rewritten.replace(start + 8, rewritten.find("</digVal>", start) - start - 8, "AAAAAAAAAAAAAAAAAAAAAAAAAAA=");
  return rewritten;
}

TEST_F(ProvenNotesCliTest, ANoteSentAgainWithOtherContentIsAnsweredAsTheAuthorisedOneAndWarned) {
  Start(false, kTimeOut, {"Modo Sincrono NF-e=1"});
  test::RunResult r = Send({WithInfo(630, "Pedido 4521")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> first = AnswerLines();
  ASSERT_EQ(first.size(), 4u);
  ASSERT_EQ(first[1], "100");
  const std::string filed = ReadBytes(FiledNote(first[0]));

  r = Send({WithInfo(630, "Pedido 4522")});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(AnswerLines(), first);
  const std::string warning = "A nota " + first[0] + " enviada agora difere da autorizada pelo protocolo " + first[2] +
                              " (campo infAdic/infCpl) e não foi enviada: vale a nota autorizada.";
  EXPECT_NE(r.err.find(warning), std::string::npos) << r.err;
  EXPECT_NE(Log().find(warning), std::string::npos);
  EXPECT_EQ(ReadBytes(FiledNote(first[0])), filed);

  // The same input again differs only in what each send fills in: no warning.
  r = Send({WithInfo(630, "Pedido 4521")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(AnswerLines(), first);
  EXPECT_EQ(r.err.find("difere da autorizada"), std::string::npos) << r.err;
  EXPECT_EQ(ReadBytes(FiledNote(first[0])), filed);
}

// An authorisation whose digVal is not the note's signature: the note's query
// tells what the authority holds; with no copy of that signature, or no query,
// the note is reported authorised and unfiled, exit 1.
TEST_F(ProvenNotesCliTest, AnAuthorisationOfAnotherSignatureIsSettledByTheNotesQuery) {
  struct Case {
    const char* what;
    bool synchronous;
    AnswerFault query;
    bool queryOtherDigest;
    bool filed;
  };
  const std::vector<Case> cases{
      {"síncrono, consulta confere", true, AnswerFault::kNone, false, true},
      {"síncrono, consulta 500", true, AnswerFault::kServerError, false, false},
      {"síncrono, consulta de outra assinatura", true, AnswerFault::kNone, true, false},
      {"assíncrono, consulta confere", false, AnswerFault::kNone, false, true},
      {"assíncrono, consulta 500", false, AnswerFault::kServerError, false, false},
      {"assíncrono, consulta de outra assinatura", false, AnswerFault::kNone, true, false},
  };
  int number = 640;
  bool started = false, synchronous = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!started || synchronous != c.synchronous) {
      proxy_.reset();
      Start(false, kTimeOut, {c.synchronous ? "Modo Sincrono NF-e=1" : "Modo Sincrono NF-e=0"});
      started = true;
      synchronous = c.synchronous;
    }
    proxy_->Rewrite(c.synchronous ? "NFeAutorizacao4" : "NFeRetAutorizacao4", OtherDigest);
    proxy_->Rewrite("NFeConsultaProtocolo4", c.queryOtherDigest ? OtherDigest : nullptr);
    proxy_->Spoil("NFeConsultaProtocolo4", {c.query});
    const std::vector<std::string> before = Archived();
    const test::RunResult r = Send({Note(++number)});
    const std::vector<std::string> lines = AnswerLines();
    ASSERT_EQ(lines.size(), 4u) << AnswerText();
    EXPECT_EQ(lines[1], "100");
    // Not filed: the reason line says so.
    if (c.filed) {
      EXPECT_EQ(lines[3], kAuthorised);
    } else {
      EXPECT_TRUE(lines[3].starts_with(std::string(kAuthorised) + ", mas não arquivada: Nota " + lines[0] +
                                       " autorizada com outra assinatura (protocolo " + lines[2] + "): "))
          << lines[3];
    }
    EXPECT_NE(Log().find("de outra assinatura (digVal 'AAAAAAAAAAAAAAAAAAAAAAAAAAA=')"), std::string::npos);
    if (c.filed) {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(Archived().size(), before.size() + 1);
      EXPECT_NE(ReadBytes(FiledNote(lines[0])).find("<nProt>" + lines[2] + "</nProt>"), std::string::npos);
    } else {
      EXPECT_EQ(r.status, 1) << r.err;
      EXPECT_NE(r.err.find("Nota " + lines[0] + " autorizada com outra assinatura (protocolo " + lines[2] + "): "),
                std::string::npos)
          << r.err;
      EXPECT_NE(r.err.find("Consulte a situação da nota antes de reenviar."), std::string::npos) << r.err;
      EXPECT_EQ(Archived(), before);
    }
    EXPECT_EQ(Journal().back(), "Transmissão Finalizada");
  }
}

}  // namespace
}  // namespace velnor
