// The built program against servers that stay silent, trickle their answer or
// answer far too much: codes 1 and 9 end within the time-out, or refuse the
// answer, with the error as their answer, and keep their memory and files small.
// What the bounds of time catch is a hang: they lie far above what the work
// needs, and far below what a hang would last.

#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/authority_operations_fixture.h"
#include "tests/support/example_send_input.h"
#include "tests/support/fake_http_server.h"

namespace velnor {
namespace {

using test::CannedResponse;
using Clock = std::chrono::steady_clock;

constexpr int kTimeOut = 3000;
// Far more than a run needs besides waiting for its time-out, on a loaded machine too.
constexpr auto kRunBound = std::chrono::milliseconds(kTimeOut + 10000);

class HostileServerCliTest : public test::AuthorityOperationsTest {
 protected:
  HostileServerCliTest() {
    server_.UseTls(test::TestPki().server_cert.string(), test::TestPki().server_key.string());
    server_.Start();
    // The authority's address table, every service pointing at the test server.
    test::WriteBytes(work_ / "NFeServicos.ini", test::FakeAuthority().ServicesIniWith(server_.Url("/")));
    Settings({"TimeOut=" + std::to_string(kTimeOut), "[Mensagens]", "MostraErros=F"});
  }

  // Runs code 9 for SP, or code 1 with one note.
  test::RunResult RunCode(int code) {
    test::WriteBytes(Answer(), "resposta anterior\r\n");
    if (code == 9) return RunVelnor("SP 9");
    test::WriteBytes(work_ / "envio.txt",
                     test::SendFileText({test::ExampleBlock({.number = 601}, test::TestPki().cnpj)}));
    return RunVelnor("envio.txt 1");
  }

  // Files under the program's and the working folder with their sizes.
  std::map<std::filesystem::path, std::uintmax_t> Files() const {
    std::map<std::filesystem::path, std::uintmax_t> files;
    for (const std::filesystem::path& folder : {program_.path(), work_.path()})
      for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path()] = entry.file_size();
    return files;
  }

  test::FakeHttpServer server_;
};

TEST_F(HostileServerCliTest, SilentAndTricklingServersEndWithinTheTimeOut) {
  // Without the time-out, each would last minutes.
  CannedResponse silent = CannedResponse::Text(200, "");
  silent.delay = std::chrono::seconds(600);
  CannedResponse trickling = CannedResponse::Text(200, std::string(100, ' '), "application/soap+xml");
  trickling.pace = std::chrono::seconds(2);
  for (const auto& [name, response] : {std::pair{"silencioso", silent}, std::pair{"gotejando", trickling}}) {
    server_.SetFallback([response = response](const test::RecordedRequest&) { return response; });
    for (const int code : {9, 1}) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(code));
      const auto start = Clock::now();
      const test::RunResult r = RunCode(code);
      EXPECT_LT(Clock::now() - start, kRunBound);
      // The status asked and not told is unknown; the send's note never went out.
      EXPECT_EQ(r.status, code == 9 ? 1 : 0) << r.err;
      const std::string answer = AnswerText();
      EXPECT_NE(answer.find("Erro: 12002 - TimeOut de Requisição"), std::string::npos) << answer;
    }
  }
}

// Chunks of a megabyte, so that nothing announces the size.
CannedResponse ChunkedMegabytes(int megabytes) {
  CannedResponse response;
  response.headers = {{"Content-Type", "application/soap+xml"}, {"Transfer-Encoding", "chunked"}};
  const std::string chunk = "100000\r\n" + std::string(1024 * 1024, '<') + "\r\n";
  response.body.reserve(chunk.size() * megabytes + 5);
  for (int i = 0; i < megabytes; ++i) response.body += chunk;
  response.body += "0\r\n\r\n";
  return response;
}

TEST_F(HostileServerCliTest, AHundredMegabyteAnswerIsRefused) {
  server_.SetFallback([](const test::RecordedRequest&) { return ChunkedMegabytes(100); });
  // The cap is reached by bytes: the longest time-out leaves time to read them all.
  Settings({"TimeOut=60000", "[Mensagens]", "MostraErros=F"});
  const auto before = Files();
  const test::RunResult r = RunCode(9);
  // An answer that tells no status.
  EXPECT_EQ(r.status, 1) << r.err;
  const std::string answer = AnswerText();
  EXPECT_TRUE(answer.starts_with("999 - ")) << answer.substr(0, 2000);
  EXPECT_NE(answer.find("Erro: 12184 - A resposta do servidor passa de 16 MB e foi recusada"), std::string::npos)
      << answer.substr(0, 2000);

#ifndef __SANITIZE_ADDRESS__
  // AddressSanitizer's shadow memory and quarantine weigh more than the answer.
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  EXPECT_LT(usage.ru_maxrss, 100 * 1024) << "KB";
#endif
  for (const auto& [file, size] : Files()) {
    const auto was = before.find(file);
    if (was == before.end() || was->second != size) {
      EXPECT_LE(size, 1024u * 1024u) << file;
    }
  }
}

}  // namespace
}  // namespace velnor
