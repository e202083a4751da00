/*
 * Drives the fake authority through text commands that change how it answers, then sends requests
 * to see the effect and its end. Forced rejections and faults are used up by requests, so the
 * order of commands and requests matters in each test. The last test reads back what the authority
 * recorded, both as entries and as a file on disk.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "tests/fake_authority/authority_fixture.h"

namespace velnor::test {
namespace {

TEST_F(AuthorityTest, GivenRejectionAnswersOnlyTheNextRequest) {
  fAuthority->Control("reject 656");
  SoapReply rejected = Status();
  EXPECT_EQ(rejected.cStat(), 656);
  EXPECT_EQ(rejected.Element("xMotivo"), "Rejeição: Consumo Indevido");
  EXPECT_EQ(AnswerErrors(rejected, "retConsStatServ", "retConsStatServ_v4.00.xsd"), std::vector<std::string>{});
  // Back to 107 without any further command: the forced rejection was used up by one request.
  EXPECT_EQ(Status().cStat(), 107);
}

TEST_F(AuthorityTest, HttpFaultsComeAsAskedThenStop) {
  fAuthority->Control("fault 500");
  SoapReply fault = Status();
  EXPECT_EQ(fault.httpStatus, 500);
  EXPECT_NE(fault.body.find("<soap:Fault>"), std::string::npos);
  // A fresh connection each time: libcurl sends again on its own when a reused one drops.
  auto fresh = [this] {
    return SoapClient().Post(fAuthority->Url("NFeStatusServico4"), "", Envelope("NFeStatusServico4", StatusRequest()));
  };
  fAuthority->Control("fault drop 2");
  // The server closed the connection without sending a byte. The count of 2 covers exactly these
  // two requests, and the third is answered normally.
  EXPECT_EQ(fresh().curlCode, CURLE_GOT_NOTHING);
  EXPECT_EQ(fresh().curlCode, CURLE_GOT_NOTHING);
  EXPECT_EQ(fresh().cStat(), 107);
}

TEST_F(AuthorityTest, DelayHoldsTheAnswerBack) {
  fAuthority->Control("delay 300");
  // Taken after the command, so only the request itself is timed, on a clock that does not jump.
  // The 300 ms are far below the client's 10-second limit.
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Status().cStat(), 107);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
}

TEST_F(AuthorityTest, FixedClockDatesTheAnswersAndUnknownCommandsAreRefused) {
  fAuthority->Control("clock 2026-05-01T08:30:00-03:00");
  EXPECT_EQ(Status().Element("dhRecbto"), "2026-05-01T08:30:00-03:00");
  // Three ways to be refused: a bad value for a known command, an unknown command, and a fault
  // status that is not offered.
  EXPECT_THROW(fAuthority->Control("clock amanhã"), std::runtime_error);
  EXPECT_THROW(fAuthority->Control("teleport 1"), std::runtime_error);
  EXPECT_THROW(fAuthority->Control("fault 404"), std::runtime_error);
}

TEST_F(AuthorityTest, RecordListsEveryRequestWithItsBody) {
  Status();
  fAuthority->Control("reject 108");
  Status();
  Send("NFeConsultaProtocolo4", "nfeConsultaNF", ProtocolQuery(NoteKey({})));
  std::vector<AuthorityRecord> records = fAuthority->Records();
  // Must stop the test here on a mismatch, as the lines below index three entries. The count also
  // needs the record to be empty at the start.
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].service, "status");
  EXPECT_EQ(records[0].cStat, 107);
  EXPECT_EQ(records[0].action, ServiceNamespace("NFeStatusServico4") + "/nfeStatusServicoNF");
  // The record holds the code that was really sent, here the forced 108.
  EXPECT_EQ(records[1].cStat, 108);
  EXPECT_EQ(records[2].service, "consultaprotocolo");
  EXPECT_EQ(records[2].cStat, 217);
  std::stringstream body;
  // The file name joins the request's four-digit number and its service. If the file cannot be
  // read, the text stays empty and the search below fails.
  body << std::ifstream(fAuthority->RecordFolder() / "0003-consultaprotocolo.xml").rdbuf();
  EXPECT_NE(body.str().find(NoteKey({})), std::string::npos);
}

}  // namespace
}  // namespace velnor::test
