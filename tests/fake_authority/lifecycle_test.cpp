#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "tests/fake_authority/messages.h"
#include "tests/fake_authority/soap_client.h"
#include "tests/support/fake_authority.h"
#include "tests/support/temp_dir.h"

namespace velnor::test {
namespace {

std::string Read(const std::filesystem::path& path) {
  std::stringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

// Open descriptors and resident memory (kB) of a process.
std::pair<std::size_t, long> Resources(pid_t pid) {
  std::filesystem::path proc = "/proc/" + std::to_string(pid);
  std::size_t descriptors = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(proc / "fd")) ++descriptors;
  std::smatch match;
  std::string status = Read(proc / "status");
  long resident = std::regex_search(status, match, std::regex("VmRSS:\\s+(\\d+)")) ? std::stol(match[1]) : -1;
  return {descriptors, resident};
}

TEST(FakeAuthorityLifecycle, TwoAtOnceTakeTheirOwnEphemeralPorts) {
  FakeAuthority first, second;
  EXPECT_GT(first.Port(), 0);
  EXPECT_GT(second.Port(), 0);
  EXPECT_NE(first.Port(), second.Port());
}

TEST(FakeAuthorityLifecycle, StopsByItselfAfterItsTimeLimit) {
  FakeAuthorityOptions options;
  options.timeLimitSeconds = 1;
  FakeAuthority authority(options);
  EXPECT_TRUE(authority.WaitForExit(5000));
}

TEST(FakeAuthorityLifecycle, AddressTableSendsBothEnvironmentsOfTheStateAndTheNationalOnesToIt) {
  FakeAuthorityOptions options;
  options.uf = "RS";
  FakeAuthority authority(options);
  std::string table = Read(authority.ServicesIni());
  std::string base = "https://127.0.0.1:" + std::to_string(authority.Port());
  for (const char* section : {"[NFe_RS_P]", "[NFe_RS_H]", "[NFCe_RS_P]", "[NFCe_RS_H]", "[NFe_AN_P]", "[NFe_AN_H]"})
    EXPECT_NE(table.find(std::string(section) + "\r\n"), std::string::npos) << section;
  EXPECT_NE(table.find("NfeStatusServico_4.00=" + base + "/homologacao/NFeStatusServico4\r\n"), std::string::npos);
  EXPECT_NE(table.find("NFeDistribuicaoDFe_1.01=" + base + "/producao/NFeDistribuicaoDFe\r\n"), std::string::npos);
  // NFC-e carry the state's published QR-code and consultation addresses.
  EXPECT_NE(table.find("URL-QRCode=https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx\r\n"), std::string::npos);
  EXPECT_NE(table.find("URL-ConsultaNFCe=www.sefaz.rs.gov.br/nfce/consulta\r\n"), std::string::npos);

  // The address the table gives is one the authority answers on.
  std::smatch match;
  ASSERT_TRUE(std::regex_search(table, match, std::regex("\\[NFe_RS_H\\]\r\n(?:[^\r]*\r\n)*?NfeStatusServico_4\\.00=([^\r]+)")));
  SoapClient client;
  SoapReply reply = client.Post(match[1], ServiceNamespace("NFeStatusServico4") + "/nfeStatusServicoNF",
                                Envelope("NFeStatusServico4", StatusRequest()));
  EXPECT_EQ(reply.cStat(), 107) << reply.body;
  EXPECT_EQ(reply.Element("cUF"), "35") << "the message's state is answered, not the table's";
}

// An address table at --ini names the port of the server that wrote it: one
// an earlier server left is never taken for this one's, and this one's goes
// as it ends, unless another server's has replaced it.
TEST(FakeAuthorityLifecycle, TheAddressTableNamesTheServerThatRunsAndGoesWhenItEnds) {
  TempDir folder;
  const std::filesystem::path ini = folder / "NFeServicos.ini";
  WriteBytes(ini, "[NFe_SP_H]\r\nNfeStatusServico_4.00=https://127.0.0.1:1/homologacao/NFeStatusServico4\r\n");
  FakeAuthorityOptions options;
  options.arguments = {"--ini", ini.string()};
  {
    FakeAuthority authority(options);
    EXPECT_NE(Read(ini).find("https://127.0.0.1:" + std::to_string(authority.Port()) + "/"), std::string::npos);
    EXPECT_EQ(Read(ini).find("127.0.0.1:1/"), std::string::npos);
    ASSERT_TRUE(authority.Stop());
  }
  EXPECT_FALSE(std::filesystem::exists(ini));

  {
    FakeAuthority authority(options);
    WriteBytes(ini, "[NFe_SP_H]\r\n");
    ASSERT_TRUE(authority.Stop());
  }
  EXPECT_EQ(Read(ini), "[NFe_SP_H]\r\n");
}

TEST(FakeAuthorityLifecycle, HoldsTwoHundredRequestsWithoutGrowing) {
  FakeAuthority authority;
  SoapClient kept;
  std::string url = authority.Url("NFeStatusServico4");
  std::string action = ServiceNamespace("NFeStatusServico4") + "/nfeStatusServicoNF";
  std::string envelope = Envelope("NFeStatusServico4", StatusRequest());
  auto send = [&](int count) {
    for (int i = 0; i < count; ++i) {
      // Every fourth request on a new connection, the rest on the kept one.
      SoapReply reply = i % 4 == 0 ? SoapClient().Post(url, action, envelope) : kept.Post(url, action, envelope);
      ASSERT_EQ(reply.cStat(), 107) << "request " << i << ": " << reply.body;
    }
  };
  send(40);
  auto before = Resources(authority.Pid());
  send(200);
  // The last closed connections may still be ending on the server's side.
  auto after = Resources(authority.Pid());
  for (int wait = 0; wait < 100 && after.first > before.first; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    after = Resources(authority.Pid());
  }
  EXPECT_LE(after.first, before.first) << "open descriptors";
#ifndef __SANITIZE_ADDRESS__
  // AddressSanitizer keeps freed memory aside (resident) for a while.
  EXPECT_LT(after.second - before.second, 2048) << "resident kB";
#endif
  EXPECT_EQ(authority.Records().size(), 240u);
}

}  // namespace
}  // namespace velnor::test
