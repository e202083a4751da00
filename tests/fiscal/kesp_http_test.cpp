#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fiscal/http/kesp_http.h"
#include "platform/compression/compression.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/scoped_env.h"

namespace velnor {
namespace {
using test::CannedResponse;
using test::RecordedRequest;
using testing::HasSubstr;
using testing::StartsWith;

class KespHTTPTest : public testing::Test {
 protected:
  void SetUp() override {
    server_.Start();
    http_.SetTimeOut(5000);
  }

  // The message of the EKespHTTPError that `request` raises.
  template <typename Request>
  std::string ErrorOf(Request request) {
    try {
      request();
    } catch (const EKespHTTPError& e) {
      return e.what();
    }
    ADD_FAILURE() << "no EKespHTTPError";
    return {};
  }

  test::FakeHttpServer server_;
  TKespHTTP http_;
};

TEST_F(KespHTTPTest, GetReturnsTheAnswerAsLines) {
  server_.Serve("/dados?x=1", CannedResponse::Text(200, "linha 1\r\nlinha 2\nlinha 3\rlinha 4"));
  http_.HTTPGet(server_.Url("/dados?x=1"));

  EXPECT_THAT(http_.RespHTTP(), testing::ElementsAre("linha 1", "linha 2", "linha 3", "linha 4"));
  EXPECT_EQ(http_.RespHTTPText(), "linha 1\r\nlinha 2\r\nlinha 3\r\nlinha 4\r\n");
  EXPECT_EQ(http_.URL(), server_.Url("/dados?x=1"));
  EXPECT_EQ(http_.HTTPSend().ResultCode(), 200);
  EXPECT_EQ(http_.GetHeaderValue("Content-Type:"), "text/plain");

  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].version, "HTTP/1.1");
  EXPECT_EQ(requests[0].Header("Accept-Charset"), "utf-8;q=*;q=0.7");
  EXPECT_FALSE(requests[0].HasHeader("Accept-Encoding"));
}

TEST_F(KespHTTPTest, NotFoundRaisesWithStatusUrlAndBody) {
  server_.Serve("/falta", CannedResponse::Text(404, "<erro>Recurso inexistente</erro>"));
  const std::string url = server_.Url("/falta");
  const std::string message = ErrorOf([&] { http_.HTTPGet(url); });

  EXPECT_EQ(message, "Erro HTTP: 404 Not Found\r\nSocket Error: 0 \r\nURL: " + url +
                         "\r\n\r\nResposta HTTP:\r\n<erro>Recurso inexistente</erro>\n");
  EXPECT_THAT(http_.RespHTTP(), testing::ElementsAre("<erro>Recurso inexistente</erro>"));
  EXPECT_EQ(http_.URL(), url);
}

TEST_F(KespHTTPTest, StatusTextComesFromTheStatusLine) {
  CannedResponse answer = CannedResponse::Text(500, "falhou");
  answer.reason = "Falha Interna do Servidor";
  server_.Serve("/x", answer);
  EXPECT_THAT(ErrorOf([&] { http_.HTTPGet(server_.Url("/x")); }),
              StartsWith("Erro HTTP: 500 Falha Interna do Servidor\r\n"));
  EXPECT_EQ(http_.HTTPSend().ResultString(), "Falha Interna do Servidor");
}

TEST_F(KespHTTPTest, ErrorMessageHoldsAtMostTwentyLinesOfEightyColumns) {
  std::string body(100, 'a');
  for (int i = 1; i <= 30; ++i) body += "\nlinha " + std::to_string(i);
  server_.Serve("/longa", CannedResponse::Text(503, body));
  const std::string message = ErrorOf([&] { http_.HTTPGet(server_.Url("/longa")); });

  const std::string answer = message.substr(message.find("Resposta HTTP:\r\n") + 16);
  std::string expected = std::string(80, 'a') + "\n" + std::string(20, 'a') + "\n";
  for (int i = 1; i <= 18; ++i) expected += "linha " + std::to_string(i) + "\n";
  EXPECT_EQ(answer, expected);
}

struct RedirectCase {
  int status;
  const char* method;
  const char* expectedMethod;
  bool bodySentAgain;
};

TEST_F(KespHTTPTest, RedirectionsChooseTheMethodAndBody) {
  const RedirectCase cases[] = {
      {301, "GET", "GET", false},   {302, "GET", "GET", false},   {303, "GET", "GET", false},
      {307, "GET", "GET", false},   {301, "POST", "GET", false},  {302, "POST", "GET", false},
      {303, "POST", "GET", false},  {307, "POST", "POST", true},  {303, "PUT", "GET", false},
      {302, "PUT", "PUT", true},    {307, "PUT", "PUT", true},
  };
  server_.Serve("/destino", CannedResponse::Text(200, "ok"));
  for (const RedirectCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + " " + c.method);
    server_.Serve("/origem", CannedResponse::Redirect(c.status, "/destino"));
    server_.ClearRequests();
    http_.HTTPSend().Clear();
    http_.HTTPSend().Headers().AddHeader("SOAPAction", "consulta");
    if (std::string(c.method) != "GET") http_.HTTPSend().Document() = "<dados/>";
    http_.HTTPMethod(c.method, server_.Url("/origem"));

    const auto requests = server_.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].method, c.expectedMethod);
    EXPECT_EQ(requests[1].target, "/destino");
    EXPECT_EQ(requests[1].Header("SOAPAction"), "consulta");
    EXPECT_EQ(requests[1].body, c.bodySentAgain ? "<dados/>" : "");
    EXPECT_EQ(http_.URL(), server_.Url("/destino"));
    EXPECT_THAT(http_.RespHTTP(), testing::ElementsAre("ok"));
  }
}

TEST_F(KespHTTPTest, BodyDroppedByARedirectionStaysDropped) {
  server_.Serve("/origem", CannedResponse::Redirect(302, "/meio"));
  server_.Serve("/meio", CannedResponse::Redirect(307, "/fim"));
  server_.Serve("/fim", CannedResponse::Text(200, "ok"));
  http_.HTTPPost(server_.Url("/origem"), "<dados/>");

  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[1].method, "GET");
  EXPECT_EQ(requests[1].body, "");
  EXPECT_EQ(requests[2].method, "GET");
  EXPECT_EQ(requests[2].body, "");
}

TEST_F(KespHTTPTest, RedirectLocationsResolveLikeABrowser) {
  const std::string port = std::to_string(server_.Port());
  struct {
    std::string location;
    std::string target;
  } const cases[] = {
      {"/raiz/fim", "/raiz/fim"},
      {"fim", "/a/b/fim"},
      {"../fim?x=1", "/a/fim?x=1"},
      {"//127.0.0.1:" + port + "/rede", "/rede"},
      {"http://127.0.0.1:" + port + "/abs", "/abs"},
      {"  /cortado;jsessionid=42  ", "/cortado"},
  };
  server_.SetFallback([](const RecordedRequest&) { return CannedResponse::Text(200, "ok"); });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.location);
    server_.Serve("/a/b/c", CannedResponse::Redirect(302, c.location));
    server_.ClearRequests();
    http_.HTTPGet(server_.Url("/a/b/c"));
    ASSERT_EQ(server_.RequestCount(), 2u);
    EXPECT_EQ(server_.Requests()[1].target, c.target);
    EXPECT_EQ(http_.URL(), server_.Url(c.target));
  }
}

TEST_F(KespHTTPTest, HeaderNamesOfTheAnswerIgnoreLetterCase) {
  CannedResponse redirect;
  redirect.status = 301;
  redirect.WithHeader("location", "/novo");
  server_.Serve("/velho", redirect);
  CannedResponse answer;
  answer.body = "S\xC3\xA3o";
  answer.WithHeader("content-type", "text/plain; charset=UTF-8");
  server_.Serve("/novo", answer);

  http_.HTTPGet(server_.Url("/velho"));
  EXPECT_THAT(http_.RespHTTP(), testing::ElementsAre("São"));
  EXPECT_EQ(http_.GetHeaderValue("Content-Type:"), "text/plain; charset=UTF-8");
}

TEST_F(KespHTTPTest, ElevenRedirectionsAreFollowedAndATwelfthFails) {
  for (int i = 0; i < 12; ++i) server_.Serve("/r" + std::to_string(i), CannedResponse::Redirect(302, "r" + std::to_string(i + 1)));
  server_.Serve("/r12", CannedResponse::Text(200, "fim"));

  http_.HTTPGet(server_.Url("/r1"));
  EXPECT_EQ(server_.RequestCount(), 12u);
  EXPECT_THAT(http_.RespHTTP(), testing::ElementsAre("fim"));

  server_.ClearRequests();
  const std::string url = server_.Url("/r0");
  EXPECT_THAT(ErrorOf([&] { http_.HTTPGet(url); }), StartsWith("Erro HTTP: 302 Found\r\nSocket Error: 0 \r\nURL: " + url + "\r\n"));
  EXPECT_EQ(server_.RequestCount(), 12u);
  EXPECT_EQ(http_.URL(), server_.Url("/r11"));
}

TEST_F(KespHTTPTest, RedirectionWithoutLocationIsAFailure) {
  server_.Serve("/sem", CannedResponse::Text(302, "sem destino"));
  EXPECT_THAT(ErrorOf([&] { http_.HTTPGet(server_.Url("/sem")); }), StartsWith("Erro HTTP: 302 Found\r\n"));
  EXPECT_EQ(server_.RequestCount(), 1u);
}

struct CharsetCase {
  const char* name;
  std::string contentType;
  std::string body;
  bool isUTF8;
  std::string expected;
};

TEST_F(KespHTTPTest, DecidesWhetherTheAnswerIsUtf8) {
  const std::string utf8 = "S\xC3\xA3o";
  const std::string mojibake = "SÃ£o";
  const CharsetCase cases[] = {
      {"charset in the content type", "text/plain; charset=utf-8", utf8, false, "São"},
      {"no charset", "text/plain", utf8, false, mojibake},
      {"IsUTF8 set", "text/plain", utf8, true, "São"},
      {"ANSI bytes declared UTF-8", "text/plain; charset=UTF-8", "S\xE3o", false, "São"},
      {"ANSI bytes", "text/plain", "S\xE3o", false, "São"},
      {"byte-order mark", "text/plain", "\xEF\xBB\xBF" + utf8, false, "São"},
      {"html head declares it", "text/html",
       "<html><head><meta charset=\"UTF-8\"></head><body>" + utf8 + "</body></html>", false,
       "<html><head><meta charset=\"UTF-8\"></head><body>São</body></html>"},
      {"html without declaration", "text/html", "<html><head></head><body>" + utf8 + "</body></html>", false,
       "<html><head></head><body>" + mojibake + "</body></html>"},
      {"xhtml declared in its xml declaration", "application/xhtml+xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><p>" + utf8 + "</p>", false,
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><p>São</p>"},
  };
  for (const CharsetCase& c : cases) {
    SCOPED_TRACE(c.name);
    server_.Serve("/texto", CannedResponse::Text(200, c.body, c.contentType));
    http_.SetIsUTF8(c.isUTF8);
    http_.HTTPGet(server_.Url("/texto"));
    EXPECT_THAT(http_.RespHTTP(), testing::ElementsAre(c.expected));
  }
}

TEST_F(KespHTTPTest, ParseTextDecodesEntities) {
  server_.Serve("/xml", CannedResponse::Text(200, "&lt;nome&gt;Jo&atilde;o &amp; Concei&ccedil;&atilde;o&lt;/nome&gt;"));
  http_.SetParseText(true);
  http_.HTTPGet(server_.Url("/xml"));
  EXPECT_THAT(http_.RespHTTP(), testing::ElementsAre("<nome>João & Conceição</nome>"));
}

TEST_F(KespHTTPTest, CompressedAnswersStayCompressed) {
  const std::string json = "[{\"id\":35}]";
  server_.Serve("/gz", CannedResponse::Text(200, CompressToGZip(json), "application/json").WithHeader("Content-Encoding", "gzip"));
  http_.HTTPSend().Headers().Add("Accept-Encoding: gzip");
  http_.HTTPMethod("GET", server_.Url("/gz"));
  EXPECT_EQ(http_.HTTPSend().Document(), CompressToGZip(json));
  EXPECT_EQ(server_.Requests()[0].Header("Accept-Encoding"), "gzip");
}

TEST_F(KespHTTPTest, PostAndPutSendTheBody) {
  server_.SetFallback([](const RecordedRequest&) { return CannedResponse::Text(200, "ok"); });
  http_.HTTPPost(server_.Url("/post"), "a=1&b=S\xE3o");

  // HTTPPost without data keeps what the caller put into the client.
  http_.HTTPSend().Clear();
  http_.HTTPSend().Headers().AddHeader("Content-Type", "application/soap+xml; charset=utf-8");
  http_.HTTPSend().Document() = "<env/>";
  http_.HTTPPost(server_.Url("/soap"));

  http_.HTTPSend().Clear();
  http_.HTTPSend().Document() = "{}";
  http_.HTTPSend().MimeType = "application/json";
  http_.HTTPPut(server_.Url("/put"));

  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].body, "a=1&b=S\xE3o");
  EXPECT_EQ(requests[0].Header("Content-Type"), "text/html");
  EXPECT_EQ(requests[1].Header("Content-Type"), "application/soap+xml; charset=utf-8");
  EXPECT_EQ(requests[1].body, "<env/>");
  EXPECT_EQ(requests[2].method, "PUT");
  EXPECT_EQ(requests[2].Header("Content-Type"), "application/json");
  EXPECT_EQ(requests[2].body, "{}");
}

TEST_F(KespHTTPTest, StaleLengthLinesAreNotSent) {
  server_.Serve("/a", CannedResponse::Text(200, "0123456789"));
  http_.HTTPGet(server_.Url("/a"));
  // The client now holds the answer's lines, Content-Length among them.
  http_.HTTPSend().Document().clear();
  http_.HTTPMethod("GET", server_.Url("/a"));
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_FALSE(requests[1].HasHeader("Content-Length"));
}

TEST_F(KespHTTPTest, EventMayChangeTheUrl) {
  server_.Serve("/trocada", CannedResponse::Text(200, "ok"));
  server_.Serve("/falha", CannedResponse::Text(404, ""));
  http_.OnAntesAbrirHTTP = [this](std::string& url) { url = server_.Url("/trocada"); };
  http_.HTTPGet("http://127.0.0.1:1/original");
  EXPECT_EQ(http_.URL(), server_.Url("/trocada"));

  http_.OnAntesAbrirHTTP = [this](std::string& url) { url = server_.Url("/falha"); };
  EXPECT_THAT(ErrorOf([&] { http_.HTTPGet("http://127.0.0.1:1/original"); }),
              HasSubstr("\r\nURL: http://127.0.0.1:1/original\r\n"));
}

TEST_F(KespHTTPTest, TimeOutEndsAWaitForTheAnswer) {
  CannedResponse slow = CannedResponse::Text(200, "tarde");
  slow.delay = std::chrono::seconds(30);
  server_.Serve("/lento", slow);
  http_.SetTimeOut(300);
  // The answer would be 200; only the time-out makes it a failure.
  EXPECT_THAT(ErrorOf([&] { http_.HTTPGet(server_.Url("/lento")); }), StartsWith("Erro HTTP: 0 \r\nSocket Error: 28 "));
}

TEST_F(KespHTTPTest, RefusedConnectionRaisesWithTheSocketError) {
  test::FakeHttpServer closed;
  closed.Start();
  const std::string url = closed.Url("/x");
  closed.Stop();
  const std::string message = ErrorOf([&] { http_.HTTPGet(url); });
  EXPECT_THAT(message, StartsWith("Erro HTTP: 0 \r\nSocket Error: 7 "));
  EXPECT_THAT(message, HasSubstr("\r\nURL: " + url + "\r\n\r\nResposta HTTP:\r\n"));
}

TEST_F(KespHTTPTest, RequestsGoThroughTheProxy) {
  server_.SetFallback([](const RecordedRequest&) { return CannedResponse::Text(200, "via proxy"); });
  http_.SetProxyHost("127.0.0.1");
  http_.SetProxyPort(std::to_string(server_.Port()));
  http_.SetProxyUser("usuario");
  http_.SetProxyPass("senha");
  http_.HTTPGet("http://servico.invalid/consulta");

  EXPECT_THAT(http_.RespHTTP(), testing::ElementsAre("via proxy"));
  const RecordedRequest request = server_.Requests().at(0);
  EXPECT_EQ(request.target, "http://servico.invalid/consulta");
  EXPECT_EQ(request.Header("Proxy-Authorization"), "Basic dXN1YXJpbzpzZW5oYQ==");
}

TEST(KespHTTPParamTest, AjustaParamPercentEncodesAnsiBytes) {
  const std::pair<const char*, const char*> cases[] = {
      {"São Paulo", "S%E3o%20Paulo"},
      {"  Rua 1º de Maio  ", "Rua%201%BA%20de%20Maio"},
      {"   ", ""},
      {"", ""},
      {"a&b=c/d?e#f", "a%26b%3Dc%2Fd%3Fe%23f"},
      {"\"%+:;<>@[\\]^`{|}", "%22%25%2B%3A%3B%3C%3E%40%5B%5C%5D%5E%60%7B%7C%7D"},
      {"-_.~!*'(),$", "-_.~!*'(),$"},
      {"€", "%80"},
      {"ŵ", "%3F"},
  };
  for (const auto& [param, expected] : cases) EXPECT_EQ(TKespHTTP::AjustaParam(param), expected) << param;
}

TEST(KespHTTPProxyTest, LerConfiguracoesProxyReadsTheEnvironment) {
  struct {
    const char* value;
    const char* host;
    const char* port;
    const char* user;
    const char* pass;
  } const cases[] = {
      {"http://joao:s3nha@proxy.empresa:3128/", "proxy.empresa", "3128", "joao", "s3nha"},
      {"proxy.empresa", "proxy.empresa", "", "", ""},
      {"10.0.0.1:8080", "10.0.0.1", "8080", "", ""},
      {"http://[::1]:8888", "[::1]", "8888", "", ""},
      {nullptr, "", "", "", ""},
  };
  test::ScopedEnv upper("HTTP_PROXY", std::nullopt);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(none)");
    test::ScopedEnv lower("http_proxy", c.value ? std::optional<std::string>(c.value) : std::nullopt);
    TKespHTTP http;
    http.SetProxyHost("antigo");
    http.LerConfiguracoesProxy();
    EXPECT_EQ(http.ProxyHost(), c.host);
    EXPECT_EQ(http.ProxyPort(), c.port);
    EXPECT_EQ(http.ProxyUser(), c.user);
    EXPECT_EQ(http.ProxyPass(), c.pass);
  }
}

}  // namespace
}  // namespace velnor
