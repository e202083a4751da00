// Sends whose batch the authority received (it answered 103 with a receipt and
// authorised the note) and whose receipt query then failed, at each poll: the
// receipt service refused, reset during the handshake or silent, behind a relay
// of the test's own, or its answer reset or cut after the request, behind the
// proxy. The note is never reported refused or not sent: the run asks the
// receipt again, then the note's query, and reports and files what the
// authority holds; with no answer at all it ends with 1, and the next query
// files the note.

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/connection_faults.h"
#include "tests/app/proxied_authority_fixture.h"
#include "tests/support/loopback_port.h"

namespace velnor {
namespace {

using test::AnswerFault;
using test::ConnectionFault;
using test::FixedWidthLine;
using test::ReadBytes;
using test::WriteBytes;

constexpr const char* kAuthorised = "Autorizado o uso da NF-e";
constexpr const char* kMayHold = ". A SEFAZ pode ter recebido a nota: consulte a situação da nota antes de reenviar.";
constexpr const char* kReceipts = "NFeRetAutorizacao4";
constexpr int kTimeOut = 1500;
// Each receipt answers "in processing" once: a note's receipt is polled twice.
constexpr int kPollsPerNote = 2;

// A fault of the receipt query: before the request (at the relay) or after it
// (at the proxy).
struct ReceiptFault {
  const char* name;
  int turn;  // which of a two-note send's polls it takes
  ConnectionFault connection = ConnectionFault::kNone;
  AnswerFault answer = AnswerFault::kNone;
};

void PrintTo(const ReceiptFault& fault, std::ostream* out) { *out << fault.name; }

class HeldBatchCliTest : public test::ProxiedAuthorityTest {
 protected:
  // Asynchronous sending; each receipt answers 105 before its 104.
  void Start(const std::vector<std::string>& settings = {}) {
    std::vector<std::string> all{"Modo Sincrono NF-e=0", "Tentativas=1"};
    all.insert(all.end(), settings.begin(), settings.end());
    ProxiedAuthorityTest::Start(false, kTimeOut, all);
    authority_->Control("processing 1");
  }
  // The receipt service behind a new relay; `unreachable` at a port where nothing listens.
  void RelayReceipts(const std::string& unreachable = "") {
    relay_ = std::make_unique<test::ConnectionFaults>(proxy_->Port());
    std::string table = proxy_->AddressTableWithout(kReceipts, relay_->Port());
    if (!unreachable.empty()) table = proxy_->AddressTableWithout(unreachable, test::UnusedLoopbackPort(), table);
    WriteBytes(work_ / "NFeServicos.ini", table);
  }
  // The receipt query numbered `poll` in the run (from 1) met by `fault`; a
  // refusal holds for that query and every later one.
  void FailPoll(const ReceiptFault& fault, int poll) {
    if (fault.connection != ConnectionFault::kNone) {
      std::vector<ConnectionFault> faults(static_cast<std::size_t>(poll - 1), ConnectionFault::kNone);
      faults.push_back(fault.connection);
      relay_->Fail(faults);
    } else {
      std::vector<AnswerFault> faults(static_cast<std::size_t>(poll - 1), AnswerFault::kNone);
      faults.push_back(fault.answer);
      proxy_->Spoil(kReceipts, faults);
    }
  }
  // Each of the four lines per note says "100", and the note is filed with its protocol.
  void ExpectAuthorisedAndFiled(std::size_t notes) {
    const std::vector<std::string> lines = AnswerLines();
    ASSERT_EQ(lines.size(), 4 * notes) << AnswerText();
    for (std::size_t at = 0; at < lines.size(); at += 4) {
      EXPECT_EQ(lines[at + 1], "100") << lines[at];
      EXPECT_EQ(lines[at + 3], kAuthorised);
      EXPECT_NE(ReadBytes(FiledNote(lines[at])).find("<nProt>" + lines[at + 2] + "</nProt>"), std::string::npos)
          << lines[at];
    }
  }

  std::unique_ptr<test::ConnectionFaults> relay_;
};

class ReceiptFaultsCliTest : public HeldBatchCliTest, public ::testing::WithParamInterface<ReceiptFault> {};

// The fault at each receipt query of a one-note send, and at one of a
// two-note send's four (the faults take them by turns): every note is
// reported authorised and filed in the same run.
TEST_P(ReceiptFaultsCliTest, EveryNoteTheAuthorityHoldsIsReportedAndFiled) {
  Start();
  int number = 600;
  for (const int notes : {1, 2}) {
    for (int poll = 1; poll <= notes * kPollsPerNote; ++poll) {
      if (notes == 2 && (poll - 1) != GetParam().turn % (notes * kPollsPerNote)) continue;
      SCOPED_TRACE(std::to_string(notes) + " nota(s), consulta " + std::to_string(poll));
      RelayReceipts();
      FailPoll(GetParam(), poll);
      std::vector<test::SendLines> sent;
      for (int n = 0; n < notes; ++n) sent.push_back(Note(++number));
      const std::size_t passed = proxy_->Passed().size();
      const test::RunResult r = Send(sent);
      EXPECT_EQ(r.status, 0) << r.err;
      ExpectAuthorisedAndFiled(static_cast<std::size_t>(notes));
      const std::string key = AnswerLines().at(static_cast<std::size_t>(4 * ((poll - 1) / kPollsPerNote)));
      EXPECT_NE(Log().find("Nota " + key + ": resposta do envio perdida ("), std::string::npos) << Log();
      EXPECT_EQ(Journal().back(), "Transmissão Finalizada");
      // Whatever failed, the fault was met.
      if (GetParam().connection == ConnectionFault::kNone) {
        const std::vector<std::string> since = PassedSince(passed);
        EXPECT_NE(std::find(since.begin(), since.end(),
                            std::string(kReceipts) + " " + test::FaultName(GetParam().answer)),
                  since.end());
      } else if (GetParam().connection != ConnectionFault::kRefused) {
        EXPECT_EQ(relay_->Met().at(static_cast<std::size_t>(poll - 1)),
                  test::ConnectionFaultName(GetParam().connection));
      } else {
        EXPECT_EQ(relay_->Met().size(), static_cast<std::size_t>(poll - 1));
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Consultas, ReceiptFaultsCliTest,
                         ::testing::Values(ReceiptFault{"recusada", 0, ConnectionFault::kRefused},
                                           ReceiptFault{"reinicio_no_aperto", 1, ConnectionFault::kResetInHandshake},
                                           ReceiptFault{"muda", 2, ConnectionFault::kSilent},
                                           ReceiptFault{"reinicio_apos_pedido", 3, {}, AnswerFault::kReset},
                                           ReceiptFault{"cortada_apos_pedido", 4, {}, AnswerFault::kCut}),
                         [](const ::testing::TestParamInfo<ReceiptFault>& info) { return info.param.name; });

// The receipt and the note's query both unreachable: the run ends with 1 and
// "consulte", nothing filed; the next query files the note.
TEST_F(HeldBatchCliTest, ABatchReceivedWithNoAnswerAtAllIsLeftToTheNextQuery) {
  Start();
  RelayReceipts("NFeConsultaProtocolo4");
  relay_->Fail({ConnectionFault::kRefused});
  const test::RunResult r = Send({Note(651)});
  EXPECT_EQ(r.status, 1) << r.err;
  const std::vector<std::string> lines = AnswerLines();
  ASSERT_EQ(lines.size(), 2u) << AnswerText();
  ASSERT_TRUE(lines[0].starts_with("Erro envio da NF-e: [chNFe:")) << lines[0];
  EXPECT_NE(lines[1].find("12029"), std::string::npos) << lines[1];
  EXPECT_TRUE(lines[1].ends_with(kMayHold)) << lines[1];
  EXPECT_EQ(Archived(), std::vector<std::string>{});
  EXPECT_NE(Log().find("lote recebido (recibo "), std::string::npos) << Log();

  const std::string key = lines[0].substr(27, 44);
  WriteBytes(work_ / "NFeServicos.ini", proxy_->AddressTable());
  Input({FixedWidthLine("13").At(3, key).At(47, "SP").At(49, test::TestPki().cnpj).At(64, "N")});
  const test::RunResult query = Run(2);
  EXPECT_EQ(query.status, 0) << query.err;
  const std::vector<std::string> answered = AnswerLines();
  ASSERT_GE(answered.size(), 4u) << AnswerText();
  EXPECT_EQ(answered[1], "100");
  EXPECT_NE(ReadBytes(FiledNote(key)).find("<nProt>" + answered[2] + "</nProt>"), std::string::npos);
}

// An NFC-e with "Modo Sincrono NFC-e=0" goes out synchronously all the same:
// its authorisation is read from the answer that came back, with no query.
// Answered 103, its receipt refused, the note's query gives it.
TEST_F(HeldBatchCliTest, AnNfceSentWithTheSwitchOffIsReadFromItsAnswer) {
  Start({"Modo Sincrono NFC-e=0"});
  const auto nfce = [](int number) {
    return test::ExampleBlock({.block = 2, .number = number, .model = "65", .idCsc = "000001",
                               .csc = "0123456789ABCDEF0123456789ABCDEF"},
                              test::TestPki().cnpj);
  };
  std::size_t passed = proxy_->Passed().size();
  test::RunResult r = Send({nfce(661)});
  EXPECT_EQ(r.status, 0) << r.err;
  ExpectAuthorisedAndFiled(1);
  EXPECT_EQ(PassedSince(passed), std::vector<std::string>{"NFeAutorizacao4 -"});

  authority_->Control("sync103 on");
  RelayReceipts();
  relay_->Fail({ConnectionFault::kRefused});
  passed = proxy_->Passed().size();
  r = Send({nfce(662)});
  EXPECT_EQ(r.status, 0) << r.err;
  ExpectAuthorisedAndFiled(1);
  EXPECT_EQ(PassedSince(passed), (std::vector<std::string>{"NFeAutorizacao4 -", "NFeConsultaProtocolo4 -",
                                                           "NFeConsultaProtocolo4 -"}));
}

}  // namespace
}  // namespace velnor
