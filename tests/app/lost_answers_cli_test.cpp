// The built program against the fake authority through a proxy that spoils the
// answers once the authority has done its work: an answer cut half-way, held
// past the time limit, an HTTP 500, a truncated body. The program asks the
// authority what it holds in the same run; only a request that never left is
// "nothing exchanged".

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/proxied_authority_fixture.h"
#include "tests/support/loopback_port.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;
using test::AnswerFault;
using test::FixedWidthLine;
using test::ReadBytes;
using test::WriteBytes;

constexpr const char* kAuthorised = "Autorizado o uso da NF-e";
constexpr const char* kMayHold = ". A SEFAZ pode ter recebido a nota: consulte a situação da nota antes de reenviar.";
constexpr const char* kCancelled = "135 - Cancelamento de NFe Homologado";
constexpr const char* kRegistered = "Evento registrado e vinculado a NF-e";
constexpr int kTimeOut = 2000;

class LostAnswersCliTest : public test::ProxiedAuthorityTest {
 protected:
  void Start(bool clock, const std::vector<std::string>& settings = {}) {
    ProxiedAuthorityTest::Start(clock, kTimeOut, settings);
  }
};

// A synchronous send whose answer is lost is asked for by the note's query in
// the same run; with the query spoiled too its situation is unknown.
TEST_F(LostAnswersCliTest, ASynchronousSendWhoseAnswerIsLostIsQueried) {
  Start(false, {"Modo Sincrono NF-e=1"});
  struct Case {
    const char* name;
    AnswerFault send, query;
  };
  const std::vector<Case> cases{
      {"cortada", AnswerFault::kCut, AnswerFault::kNone},
      {"atrasada", AnswerFault::kLate, AnswerFault::kNone},
      {"500", AnswerFault::kServerError, AnswerFault::kNone},
      {"truncada", AnswerFault::kTruncated, AnswerFault::kNone},
      {"cortada, consulta cortada", AnswerFault::kCut, AnswerFault::kCut},
      {"atrasada, consulta 500", AnswerFault::kLate, AnswerFault::kServerError},
      {"truncada, consulta truncada", AnswerFault::kTruncated, AnswerFault::kTruncated},
  };
  int number = 700;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++number;
    proxy_->Spoil("NFeAutorizacao4", {c.send});
    proxy_->Spoil("NFeConsultaProtocolo4", {c.query});
    const std::vector<std::string> before = Archived();
    const test::RunResult r = Send({Note(number)});
    const std::vector<std::string> lines = AnswerLines();
    if (c.query == AnswerFault::kNone) {
      EXPECT_EQ(r.status, 0) << r.err;
      ASSERT_EQ(lines.size(), 4u) << AnswerText();
      EXPECT_EQ(lines[1], "100");
      EXPECT_EQ(lines[3], kAuthorised);
      EXPECT_NE(ReadBytes(FiledNote(lines[0])).find("<nProt>" + lines[2] + "</nProt>"), std::string::npos);
      EXPECT_EQ(Archived().size(), before.size() + 1);
      EXPECT_NE(Log().find("Nota " + lines[0] + ": resposta do envio perdida ("), std::string::npos);
    } else {
      EXPECT_EQ(r.status, 1) << r.err;
      ASSERT_EQ(lines.size(), 2u) << AnswerText();
      EXPECT_TRUE(lines[0].starts_with("Erro envio da NF-e: [chNFe:")) << lines[0];
      EXPECT_TRUE(lines[1].starts_with(std::to_string(number) + "->0-")) << lines[1];
      EXPECT_TRUE(lines[1].ends_with(kMayHold)) << lines[1];
      EXPECT_EQ(Archived(), before);
      EXPECT_NE(Log().find("e a consulta da nota falhou: "), std::string::npos);
    }
    EXPECT_EQ(Journal().back(), "Transmissão Finalizada");
  }
}

// Five notes sent asynchronously: a batch answer lost is followed by the note's
// query; a receipt answer lost by the receipt query again, then the note's.
TEST_F(LostAnswersCliTest, AnAsynchronousSendReportsEveryNoteAsTheAuthorityHoldsIt) {
  Start(false, {"Modo Sincrono NF-e=0", "Tentativas=2"});
  proxy_->Spoil("NFeAutorizacao4", {AnswerFault::kCut, AnswerFault::kNone, AnswerFault::kNone, AnswerFault::kNone,
                                    AnswerFault::kServerError});
  proxy_->Spoil("NFeRetAutorizacao4",
                {AnswerFault::kCut, AnswerFault::kNone, AnswerFault::kTruncated, AnswerFault::kLate});
  const test::RunResult r = Send({Note(801), Note(802), Note(803), Note(804), Note(805)});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = AnswerLines();
  ASSERT_EQ(lines.size(), 20u) << AnswerText();
  for (std::size_t at = 0; at < lines.size(); at += 4) {
    EXPECT_EQ(lines[at].substr(25, 9), "000000" + std::to_string(801 + at / 4));
    EXPECT_EQ(lines[at + 1], "100") << lines[at];
    EXPECT_EQ(lines[at + 3], kAuthorised);
    EXPECT_NE(ReadBytes(FiledNote(lines[at])).find("<nProt>" + lines[at + 2] + "</nProt>"), std::string::npos);
  }
  EXPECT_EQ(Archived().size(), 5u);
  const std::string a = "NFeAutorizacao4 ", ret = "NFeRetAutorizacao4 ", query = "NFeConsultaProtocolo4 -";
  EXPECT_EQ(PassedSince(0), (std::vector<std::string>{
                                a + "corte", query, query,                    // 801: the note's query
                                a + "-", ret + "corte", ret + "-",            // 802: the receipt again
                                a + "-", ret + "truncada", ret + "demora", query, query,  // 803: both
                                a + "-", ret + "-",                           // 804
                                a + "500", query, query}));                   // 805
}

// With the query spoiled too, the asynchronous note's error line keeps its
// shape and says its situation is unknown.
TEST_F(LostAnswersCliTest, AnAsynchronousNoteWhoseQueryFailsIsUnknown) {
  Start(false, {"Modo Sincrono NF-e=0"});
  proxy_->Spoil("NFeAutorizacao4", {AnswerFault::kCut});
  proxy_->Spoil("NFeConsultaProtocolo4", {AnswerFault::kServerError});
  const test::RunResult r = Send({Note(811)});
  EXPECT_EQ(r.status, 1) << r.err;
  const std::vector<std::string> lines = AnswerLines();
  ASSERT_EQ(lines.size(), 2u) << AnswerText();
  EXPECT_TRUE(lines[0].starts_with("Erro envio da NF-e: [chNFe:")) << lines[0];
  EXPECT_NE(lines[1].find("Erro Interno: 12031 Erro HTTP: 0 URL: "), std::string::npos) << lines[1];
  EXPECT_EQ(lines[1].find("->"), std::string::npos) << lines[1];
  EXPECT_TRUE(lines[1].ends_with(kMayHold)) << lines[1];
  EXPECT_EQ(Archived(), std::vector<std::string>{});
}

// Only a request that never left is "nothing exchanged": status 0, exit 0.
TEST_F(LostAnswersCliTest, ARequestRefusedBeforeItLeftIsNothingExchanged) {
  Start(false, {"Modo Sincrono NF-e=1"});
  WriteBytes(work_ / "NFeServicos.ini", proxy_->AddressTableWithout("NFeAutorizacao4", test::UnusedLoopbackPort()));
  const test::RunResult r = Send({Note(821)});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = AnswerLines();
  ASSERT_EQ(lines.size(), 2u) << AnswerText();
  EXPECT_TRUE(lines[1].starts_with("821->0-Erro Interno: 12029 ")) << lines[1];
  EXPECT_EQ(lines[1].find("A SEFAZ pode"), std::string::npos) << lines[1];
  EXPECT_EQ(PassedSince(0), std::vector<std::string>{});
}

// A kept connection found closed once the request was written: the transport
// posts the request again on a new one, and the log says so. The authority
// then answers "duplicate", recovered by the note's query.
TEST_F(LostAnswersCliTest, ARequestPostedAgainIsToldInTheLog) {
  Start(false, {"Modo Sincrono NF-e=1"});
  proxy_->KeepConnections(true);
  proxy_->Spoil("NFeAutorizacao4", {AnswerFault::kUnanswered});
  const test::RunResult r = Send({Note(831)});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = AnswerLines();
  ASSERT_EQ(lines.size(), 4u) << AnswerText();
  EXPECT_EQ(lines[1], "100");
  EXPECT_TRUE(fs::exists(FiledNote(lines[0])));
  EXPECT_EQ(PassedSince(0),
            (std::vector<std::string>{"NFeAutorizacao4 sem resposta", "NFeAutorizacao4 -",
                                      "NFeConsultaProtocolo4 -", "NFeConsultaProtocolo4 -"}));
  EXPECT_NE(Log().find("Requisição do serviço NFeAutorizacao4 enviada de novo"), std::string::npos) << Log();
}

// Events whose answer is lost: the note's query gives the registered event,
// filed where its operation files it; with the query spoiled too the error
// stands, exit 1, and the log says the authority may hold the event.
TEST_F(LostAnswersCliTest, AnEventWhoseAnswerIsLostIsTakenFromTheNotesQuery) {
  Start(true);
  struct Case {
    const char* name;
    int code;
    AnswerFault event, query;
    const char* failure;  // the start of the answer when the query is spoiled too
  };
  const std::vector<Case> cases{
      {"cancelamento, resposta cortada", 5, AnswerFault::kCut, AnswerFault::kNone, ""},
      {"cancelamento, 500 e consulta cortada", 5, AnswerFault::kServerError, AnswerFault::kCut,
       "Erro Interno: 0\r\nErro HTTP: 500\r\n"},
      {"carta, resposta atrasada", 7, AnswerFault::kLate, AnswerFault::kNone, ""},
      {"carta, truncada e consulta 500", 7, AnswerFault::kTruncated, AnswerFault::kServerError,
       "Retorno da SEFAZ ilegível: "},
      {"manifestação, 500", 31, AnswerFault::kServerError, AnswerFault::kNone, ""},
      {"manifestação, cortada e consulta truncada", 31, AnswerFault::kCut, AnswerFault::kTruncated,
       "Erro: Erro Interno: 12031\r\n"},
  };
  long number = 900;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::NoteFields fields;
    fields.number = ++number;
    // The company manifests as the recipient of a note it sent to itself.
    if (c.code == 31) fields.recipient = test::TestPki().cnpj;
    const std::string key = test::NoteKey(fields);
    const std::string nProt = Authorise(fields);
    const std::string cnpj = test::TestPki().cnpj;
    if (c.code == 5) {
      Input({FixedWidthLine("15").At(3, key).At(47, nProt).At(62, "SP").At(64, "Pedido cancelado pelo cliente")
                 .At(448, cnpj)});
    } else if (c.code == 7) {
      Input({FixedWidthLine("40").At(3, "SP").At(5, key).At(49, "1").At(51, "10/03/2026").At(189, cnpj),
             FixedWidthLine("41").At(3, "Texto corrigido da nota"), "99"});
    } else {
      Input({FixedWidthLine("42").At(3, cnpj).At(17, key).At(61, "91").At(63, "0"), "99"});
    }
    proxy_->Spoil("NFeRecepcaoEvento4", {c.event});
    proxy_->Spoil("NFeConsultaProtocolo4", {c.query});
    const std::vector<std::string> before = Archived();
    const test::RunResult r = Run(c.code);
    const std::string answer = AnswerText();
    const std::string month = "202603/";
    if (c.query == AnswerFault::kNone) {
      EXPECT_EQ(r.status, 0) << r.err;
      std::vector<std::string> filed = before;
      if (c.code == 5) {
        EXPECT_EQ(answer, kCancelled);
        filed.push_back(month + "Can/" + key + "-ProcCAN.xml");
      } else if (c.code == 7) {
        EXPECT_TRUE(answer.starts_with("Retorno - Carta de Correção Eletrônica - CCe\r\n" + key + "\r\n135\r\n"))
            << answer;
        filed.push_back(month + "CCe/" + key + "-1-Proc-CCe.xml");
      } else {
        EXPECT_EQ(answer, key + "\r\nCiencia da Operacao\r\n135\r\n" + kRegistered + "\r\n");
        // Kept where the manifestations are, the only copy.
        EXPECT_EQ(FiledSchemaErrors(KeptManifestation("210210", key), "procConfRecebtoNFe_v1.00.xsd"),
                  std::vector<std::string>{});
        EXPECT_EQ(SignatureErrors(KeptManifestation("210210", key), "infEvento"), "");
      }
      std::sort(filed.begin(), filed.end());
      EXPECT_EQ(Archived(), filed);
      EXPECT_NE(Log().find("da nota " + key + " registrado na SEFAZ, com a resposta perdida: recuperado"),
                std::string::npos);
    } else {
      EXPECT_EQ(r.status, 1) << r.err;
      EXPECT_TRUE(answer.starts_with(c.failure)) << answer;
      EXPECT_EQ(Archived(), before);
      EXPECT_FALSE(fs::exists(KeptManifestation("210210", key)));
      EXPECT_NE(Log().find("da nota " + key + " sem resposta da SEFAZ e não encontrado pela consulta da nota"),
                std::string::npos);
      EXPECT_NE(Log().find("a SEFAZ pode ter registrado o evento."), std::string::npos);
    }
  }
}

// A voiding whose answer is lost ends 1; a range voided and filed is answered
// from the archive, without asking the authority again.
TEST_F(LostAnswersCliTest, AVoidingIsAnsweredFromTheArchiveOnceFiled) {
  Start(true);
  const auto record = [](const std::string& first, const std::string& last) {
    return FixedWidthLine("16").At(3, test::TestPki().cnpj).At(17, "26").At(19, "SP").At(21, "55").At(23, "1")
        .At(26, first).At(35, last).At(44, "Numeração pulada por falha do sistema");
  };
  proxy_->Spoil("NFeInutilizacao4", {AnswerFault::kCut});
  Input({record("40", "41")});
  test::RunResult r = Run(6);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_TRUE(AnswerText().starts_with("Erro Interno: 12031")) << AnswerText();
  EXPECT_NE(Log().find("sem resposta da SEFAZ: a faixa pode já estar inutilizada."), std::string::npos);
  EXPECT_EQ(Archived(), std::vector<std::string>{});

  Input({record("000000050", "000000052")});
  ASSERT_EQ(Run(6).status, 0);
  const std::string voided = AnswerText();
  ASSERT_TRUE(voided.starts_with("102-")) << voided;
  const std::vector<std::string> archived = Archived();
  ASSERT_EQ(archived.size(), 1u);
  const std::size_t passed = proxy_->Passed().size();
  // The same range, numbers written otherwise.
  Input({record("50", "52")});
  r = Run(6);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(AnswerText(), voided);
  EXPECT_EQ(PassedSince(passed), std::vector<std::string>{});
  EXPECT_EQ(Archived(), archived);
  EXPECT_EQ(Journal().back(), "Transmissão Finalizada");
  EXPECT_NE(Log().find("Inutilização respondida pelo arquivo, sem nova consulta à SEFAZ: "), std::string::npos);
}

// A manifestation whose run was killed once the authority registered it: the
// next run is answered "duplicate" (573) and takes the registration from the
// note's query.
TEST_F(LostAnswersCliTest, AManifestationRegisteredBeforeItsRunWasKilledIsAnsweredAsRegistered) {
  Start(true);
  test::NoteFields fields;
  fields.number = 950;
  fields.recipient = test::TestPki().cnpj;
  const std::string key = test::NoteKey(fields);
  Authorise(fields);
  Input({FixedWidthLine("42").At(3, test::TestPki().cnpj).At(17, key).At(61, "91").At(63, "1"), "99"});
  authority_->Control("kill " + (work_ / "run.pid").string() + " 1 evento");
  EXPECT_NE(RunVelnor("entrada.txt 31", "", work_ / "run.pid").status, 0);
  authority_->Control("kill off");

  const test::RunResult r = Run(31);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(AnswerText(), key + "\r\nConfirmacao da Operacao\r\n135\r\n" + kRegistered + "\r\n");
  EXPECT_NE(Log().find("já registrado na SEFAZ (573): recuperado pela consulta da nota"), std::string::npos);
  EXPECT_EQ(Journal(), std::vector<std::string>{});
  EXPECT_EQ(Archived(), std::vector<std::string>{});
  EXPECT_EQ(FiledSchemaErrors(KeptManifestation("210200", key), "procConfRecebtoNFe_v1.00.xsd"),
            std::vector<std::string>{});
}

// A batch of manifestations whose answer is lost: each event the note's query
// gives is kept; one it cannot give ends the run with 1, the first event's
// answer standing.
TEST_F(LostAnswersCliTest, EveryManifestationOfALostBatchIsKeptFromItsNotesQuery) {
  Start(true);
  std::vector<std::string> keys, lines;
  for (const int number : {960, 961, 962}) {
    test::NoteFields fields;
    fields.number = number;
    fields.recipient = test::TestPki().cnpj;
    keys.push_back(test::NoteKey(fields));
    Authorise(fields);
    lines.push_back(FixedWidthLine("42").At(3, test::TestPki().cnpj).At(17, keys.back()).At(61, "91").At(63, "0"));
  }
  lines.push_back("99");
  Input(lines);
  proxy_->Spoil("NFeRecepcaoEvento4", {AnswerFault::kCut});
  // The third note's query fails.
  proxy_->Spoil("NFeConsultaProtocolo4", {AnswerFault::kNone, AnswerFault::kNone, AnswerFault::kServerError});
  const test::RunResult r = Run(31);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(AnswerText(), keys[0] + "\r\nCiencia da Operacao\r\n135\r\n" + kRegistered + "\r\n");
  for (const std::string& key : {keys[0], keys[1]})
    EXPECT_EQ(FiledSchemaErrors(KeptManifestation("210210", key), "procConfRecebtoNFe_v1.00.xsd"),
              std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(KeptManifestation("210210", keys[2])));
  EXPECT_NE(Log().find("da nota " + keys[2] + " sem resposta da SEFAZ e não encontrado pela consulta da nota"),
            std::string::npos) << Log();
  EXPECT_EQ(Journal(), std::vector<std::string>{});
  EXPECT_EQ(Archived(), std::vector<std::string>{});
}

}  // namespace
}  // namespace velnor
