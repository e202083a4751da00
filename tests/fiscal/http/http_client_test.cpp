// The HTTP client's bounds: the time-out covers the whole exchange and an
// answer past its size limit is refused without being read whole.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "fiscal/http/client/http_client.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/loopback_port.h"

namespace velnor {
namespace {

using test::CannedResponse;
using Clock = std::chrono::steady_clock;

class HttpClientBoundsTest : public testing::Test {
 protected:
  void SetUp() override { server_.Start(); }

  test::FakeHttpServer server_;
  HttpClient client_;
};

TEST_F(HttpClientBoundsTest, TheTimeOutEndsSilentAndTricklingServers) {
  CannedResponse silent = CannedResponse::Text(200, "resposta");
  silent.delay = std::chrono::seconds(30);
  // Each byte comes well within the time-out, the whole answer far after it.
  CannedResponse trickling = CannedResponse::Text(200, std::string(200, 'x'));
  trickling.pace = std::chrono::milliseconds(300);
  server_.Serve("/silencioso", silent);
  server_.Serve("/gotejando", trickling);
  client_.Timeout = 1000;
  for (const char* path : {"/silencioso", "/gotejando"}) {
    SCOPED_TRACE(path);
    const auto start = Clock::now();
    EXPECT_FALSE(client_.HTTPMethod("GET", server_.Url(path)));
    // Far above the time-out's work, far below a hang.
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1000 + 10000));
    EXPECT_EQ(client_.SockLastError(), 28);
    EXPECT_EQ(client_.ResultCode(), 0);
    EXPECT_TRUE(client_.Document().empty());
  }
}

// A chunked answer, whose size nothing announces.
CannedResponse Chunked(std::size_t size) {
  CannedResponse response;
  response.headers = {{"Transfer-Encoding", "chunked"}};
  const std::size_t chunk = 1024 * 1024;
  char sizeLine[32];
  for (std::size_t sent = 0; sent < size; sent += chunk) {
    const std::size_t n = std::min(chunk, size - sent);
    std::snprintf(sizeLine, sizeof sizeLine, "%zx\r\n", n);
    response.body += sizeLine + std::string(n, 'a') + "\r\n";
  }
  response.body += "0\r\n\r\n";
  return response;
}

TEST_F(HttpClientBoundsTest, AnAnswerPastSixteenMegabytesIsRefused) {
  const std::size_t limit = HttpClient::kMaxAnswerBytes;
  CannedResponse announced = CannedResponse::Text(200, std::string(limit + 1, 'a'));
  CannedResponse lying = CannedResponse::Text(200, "pouco");
  lying.headers = {{"Content-Length", "104857600"}};
  server_.Serve("/anunciada", announced);
  server_.Serve("/mentirosa", lying);
  server_.Serve("/em-partes", Chunked(limit + 1));
  for (const char* path : {"/anunciada", "/mentirosa", "/em-partes"}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(client_.HTTPMethod("GET", server_.Url(path)));
    EXPECT_EQ(client_.SockLastError(), 63);
    EXPECT_EQ(client_.SockLastErrorDesc(),
              "A resposta do servidor passa de 16 MB e foi recusada sem ser lida até o fim");
    EXPECT_TRUE(client_.Document().empty());
  }
  // Below the limit, headers and body together, an answer is whole.
  server_.Serve("/grande", Chunked(limit - 2 * 1024 * 1024));
  ASSERT_TRUE(client_.HTTPMethod("GET", server_.Url("/grande"))) << client_.SockLastErrorDesc();
  EXPECT_EQ(client_.Document().size(), limit - 2 * 1024 * 1024);
}

// Whether the server may have acted on a request: once it was written, a lost
// answer does not say "nothing was sent".
TEST_F(HttpClientBoundsTest, ARequestWrittenIsToldFromOneThatNeverLeft) {
  CannedResponse unanswered;
  unanswered.unanswered = true;
  CannedResponse cut = CannedResponse::Text(200, std::string(1000, 'a'));
  cut.bodyCutAt = 500;
  server_.Serve("/sem-resposta", unanswered);
  server_.Serve("/cortada", cut);
  server_.Serve("/erro", CannedResponse::Text(500, "falha"));
  server_.Serve("/resposta", CannedResponse::Text(200, "ok"));
  struct Case {
    std::string url;
    bool answered, sent;
  };
  const std::vector<Case> cases{
      {"http://127.0.0.1:" + std::to_string(test::UnusedLoopbackPort()) + "/", false, false},
      {server_.Url("/sem-resposta"), false, true},
      {server_.Url("/cortada"), false, true},
      {server_.Url("/erro"), true, true},
      {server_.Url("/resposta"), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    client_.Document() = "<pedido/>";
    EXPECT_EQ(client_.HTTPMethod("POST", c.url), c.answered);
    EXPECT_EQ(client_.RequestSent(), c.sent);
    EXPECT_FALSE(client_.SentAgain());
  }
}

// A body handed over by view goes out as it stands, an empty one as an empty
// POST; whatever Document() held is neither sent nor kept.
TEST_F(HttpClientBoundsTest, ABodyGivenByViewIsSentInPlaceOfTheDocument) {
  server_.Serve("/eco", CannedResponse::Text(200, "ok"));
  using namespace std::string_literals;
  const std::string withZero = "<NFe>\0nota</NFe>"s;
  for (const std::string_view body : {std::string_view(withZero), std::string_view(), std::string_view("")}) {
    SCOPED_TRACE(std::string(body));
    server_.ClearRequests();
    client_.Document() = "<antigo/>";
    ASSERT_TRUE(client_.HTTPMethod("POST", server_.Url("/eco"), body)) << client_.SockLastErrorDesc();
    const std::vector<test::RecordedRequest> requests = server_.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, body);
    EXPECT_EQ(requests[0].Header("Content-Length"), std::to_string(body.size()));
    EXPECT_EQ(client_.Document(), "ok");
  }
}

}  // namespace
}  // namespace velnor
