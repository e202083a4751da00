/*
 * Drives the HTTP side of the SSL facade against a local server with canned answers and checks
 * what goes over the wire, what comes back and how failures are worded. The shared tests run once
 * for each of three back-ends; redirections, the Indy choice, aborting, tracing and the error
 * tables have tests of their own. A test scripts the server first, then picks a back-end and calls
 * Enviar, and finally reads the recorded requests or the exception text. Failures carry an
 * internal code, the HTTP status, the URL and often a detail, so the tests compare whole messages
 * where they can. Time limits are checked with generous margins, to tolerate slow machines.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <vector>
#include <string>
#include <thread>
#include <utility>

#include "fiscal/http/kesp_win_req_resp.h"
#include "fiscal/http/win_inet_errors.h"
#include "nfe/dfe/kesp_exceptions.h"
#include "tests/support/exception_message.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/temp_dir.h"
#include "transport/security/dfe_http_open_ssl.h"
#include "transport/security/dfe_http_win_http.h"
#include "transport/security/dfe_ssl.h"

namespace velnor {
namespace {

using test::CannedResponse;
using test::FakeHttpServer;

// A facade with an HTTP back-end and no certificate.
struct HttpTransport : ::testing::TestWithParam<TSSLHttpLib> {
  // The server speaks plain HTTP, so the certificate is switched off. The back-end is the test
  // parameter and must be chosen before the first exchange.
  HttpTransport() {
    server.Start();
    ssl.SetSSLHttpLib(GetParam());
    ssl.SetUseCertificateHTTP(false);
  }

  // The body is taken by value, so that literals can be passed and Enviar still gets a string
  // variable of its own.
  std::string Send(std::string body, const std::string& path, const std::string& action = "urn:acao",
                   const std::string& mime = "", bool validate = true) {
    return ssl.Enviar(body, server.Url(path), action, mime, "", validate);
  }
  // Takes a whole URL instead of a path, so that a test can keep the address of a server it has
  // stopped.
  std::string Failure(std::string body, const std::string& url, bool validate = true) {
    return test::ExceptionMessage([&] { ssl.Enviar(body, url, "urn:acao", "", "", validate); });
  }

  FakeHttpServer server;
  TDFeSSL ssl;
};

// The Indy choice is left out because it answers by other rules for statuses and content types; it
// has a test of its own below.
INSTANTIATE_TEST_SUITE_P(BackEnds, HttpTransport, ::testing::Values(httpWinHttp, httpWinINet, httpOpenSSL),
                         [](const auto& info) {
                           return info.param == httpWinHttp    ? std::string("WinHttp")
                                  : info.param == httpWinINet ? std::string("WinINet")
                                                               : std::string("OpenSSL");
                         });

TEST_P(HttpTransport, AClosedPortGivesTheConnectionFailureText) {
  // Taken while the server is up, then used after it has stopped, so that the request goes to a
  // port where nobody listens. The HTTP status in the message is 0 because no answer arrived.
  const std::string url = server.Url("/ws");
  server.Stop();
  EXPECT_EQ(Failure("<a/>", url), "Erro Interno: 12029\r\nErro HTTP: 0\r\nURL: " + url +
                                      "\r\nErro: 12029 - Conexão com o Servidor falhou");
  // The code also stays readable on the facade after the exception.
  EXPECT_EQ(ssl.InternalErrorCode(), 12029);
}

// The limit is 202 inclusive: 203 and 204 are refused although they are success codes in HTTP.
TEST_P(HttpTransport, OnlyStatus200To202PassWhenValidating) {
  for (int status : {200, 201, 202, 203, 204, 500}) {
    server.Serve("/s" + std::to_string(status), CannedResponse::Text(status, "corpo " + std::to_string(status)));
    const std::string url = server.Url("/s" + std::to_string(status));
    if (status <= 202) {
      EXPECT_EQ(Send("<a/>", "/s" + std::to_string(status)), "corpo " + std::to_string(status));
    } else {
      // Only the start is compared in the loop; the body that follows it is checked once, for
      // status 500, below.
      EXPECT_TRUE(Failure("<a/>", url).starts_with("Erro Interno: 0\r\nErro HTTP: " + std::to_string(status) +
                                                   "\r\nURL: " + url))
          << status;
    }
    // The status is kept whether the call passed or threw.
    EXPECT_EQ(ssl.HTTPResultCode(), status);
  }
  // The fault's body ends the message, on a line of its own; without validation it is the answer.
  EXPECT_EQ(Failure("<a/>", server.Url("/s500")),
            "Erro Interno: 0\r\nErro HTTP: 500\r\nURL: " + server.Url("/s500") + "\r\ncorpo 500");
  EXPECT_EQ(Send("<a/>", "/s500", "urn:acao", "", false), "corpo 500");
}

// The body decides the method: a filled one is posted and an empty one turns the request into a
// GET. The quote inside the action shows how each back-end escapes it.
TEST_P(HttpTransport, PostsTheBodyWithTheHeaderBlockAndGetsWithout) {
  server.Serve("/ws", CannedResponse::Text(200, "ok"));
  EXPECT_EQ(Send("<corpo>á</corpo>", "/ws", "urn:a\"b"), "ok");
  EXPECT_EQ(Send("", "/ws"), "ok");

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].body, "<corpo>á</corpo>");
  EXPECT_EQ(requests[1].method, "GET");
  EXPECT_EQ(requests[1].body, "");
  const std::string port = std::to_string(server.Port());
  // The OpenSSL back-end leaves the port out of Host and passes the inner quote through. The other
  // two add the port, double the quote and append the charset to a type that already has one, so
  // it appears twice. Servers may depend on these headers, so they are compared exactly.
  if (GetParam() == httpOpenSSL) {
    EXPECT_EQ(requests[0].Header("Host"), "127.0.0.1");
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/soap+xml; charset=utf-8");
    EXPECT_EQ(requests[0].Header("SOAPAction"), "\"urn:a\"b\"");
    EXPECT_EQ(requests[0].Header("User-Agent"), "Synapse OpenSSL Kesp/1.0");
  } else {
    EXPECT_EQ(requests[0].Header("Host"), "127.0.0.1:" + port);
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/soap+xml; charset=utf-8; charset=utf-8");
    EXPECT_EQ(requests[0].Header("Accept-Charset"), "utf-8");
    EXPECT_EQ(requests[0].Header("SOAPAction"), "\"urn:a\"\"b\"");
    EXPECT_EQ(requests[0].Header("User-Agent"),
              GetParam() == httpWinINet ? "WinINet Kesp/1.0" : "WinHTTP Kesp/1.0");
  }
}

TEST_P(HttpTransport, SendsTheAuthorizationHeader) {
  server.Serve("/ws", CannedResponse::Text(200, "ok"));
  std::string body = "<a/>";
  // The authorization is the fifth argument; the empty fourth one leaves the content type at its
  // default.
  ssl.Enviar(body, server.Url("/ws"), "urn:a", "", "Bearer xyz");
  EXPECT_EQ(server.Requests().at(0).Header("Authorization"), "Bearer xyz");
}

// Every type has a version: the names of versions older than TLS 1.2 mean 1.2,
// a name of no TLS version means every version the transport allows.
TEST(TlsVersionOf, EveryTypeMapsToAVersionTheTransportSpeaks) {
  const std::pair<TSSLType, TlsVersion> cases[] = {
      {LT_all, TlsVersion::Default},     {LT_SSLv2, TlsVersion::Tls1_2},   {LT_SSLv3, TlsVersion::Tls1_2},
      {LT_TLSv1, TlsVersion::Tls1_2},    {LT_TLSv1_1, TlsVersion::Tls1_2}, {LT_TLSv1_2, TlsVersion::Tls1_2},
      {LT_TLSv1_3, TlsVersion::Tls1_3},  {LT_SSHv2, TlsVersion::Default},
  };
  for (const auto& [type, expected] : cases) {
    // Starts at a version that no row expects, so a call that left the variable alone would fail
    // the comparison.
    TlsVersion version = TlsVersion::Tls1_0;
    EXPECT_TRUE(TlsVersionOf(type, version)) << SSLTypeName(type);
    EXPECT_EQ(version, expected) << SSLTypeName(type);
  }
}

// The server would stay silent for 60 seconds, so an answer in time can only come from the 300 ms
// limit.
TEST_P(HttpTransport, ASilentServerTimesOutAfterTimeOut) {
  CannedResponse slow = CannedResponse::Text(200, "tarde");
  slow.delay = std::chrono::seconds(60);
  server.Serve("/lento", slow);
  ssl.SetTimeOut(300);
  const auto start = std::chrono::steady_clock::now();
  const std::string message = Failure("<a/>", server.Url("/lento"));
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_NE(message.find("Erro Interno: 12002\r\n"), std::string::npos) << message;
  EXPECT_NE(message.find("Erro: 12002 - TimeOut de Requisição"), std::string::npos) << message;
  // The ten extra seconds are slack for a loaded machine and still lie far below the server's
  // delay.
  EXPECT_LT(elapsed, std::chrono::milliseconds(300 + 10000));
  server.Stop();
}

// Each byte well within the time-out, the whole answer far after it.
TEST_P(HttpTransport, ATricklingServerTimesOutAfterTimeOutToo) {
  // A hundred bytes at 300 ms each need about 30 seconds. No single gap reaches the 500 ms limit,
  // so a limit that restarted with each byte would never fire.
  CannedResponse trickling = CannedResponse::Text(200, std::string(100, 'x'));
  trickling.pace = std::chrono::milliseconds(300);
  server.Serve("/gotejando", trickling);
  ssl.SetTimeOut(500);
  const auto start = std::chrono::steady_clock::now();
  const std::string message = Failure("<a/>", server.Url("/gotejando"));
  EXPECT_NE(message.find("Erro: 12002 - TimeOut de Requisição"), std::string::npos) << message;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500 + 10000));
  server.Stop();
}

TEST_P(HttpTransport, AnAnswerPastSixteenMegabytesIsRefusedUnread) {
  // One megabyte over the limit of 16. The message shows HTTP status 0 although the server sent
  // 200, as a refused answer does not count as received.
  server.Serve("/enorme", CannedResponse::Text(200, std::string(17 * 1024 * 1024, 'a')));
  const std::string url = server.Url("/enorme");
  EXPECT_EQ(Failure("<a/>", url),
            "Erro Interno: 12184\r\nErro HTTP: 0\r\nURL: " + url +
                "\r\nErro: 12184 - A resposta do servidor passa de 16 MB e foi recusada sem ser lida até o "
                "fim");
}

// The request-response engine's own redirections.
TEST(Redirections, FollowTheStatusRulesAndRelativeLocations) {
  FakeHttpServer server;
  server.Start();
  TDFeSSL ssl;
  ssl.SetSSLHttpLib(httpWinHttp);
  ssl.SetUseCertificateHTTP(false);
  const std::string base = server.Url();
  // Used for a location without a scheme, which takes over the scheme of the request.
  const std::string authority = base.substr(std::string("http:").size());  // "//127.0.0.1:port"

  struct Case {
    int status;
    std::string location, expectedPath, expectedMethod;
    bool bodyKept;
  };
  // Relative locations are resolved against /ws/servico: novo.asmx lands in /ws/, and ../acima
  // climbs to the root. The statuses 301, 302 and 303 turn the POST into a GET without a body,
  // while 307 repeats the method and the body.
  const Case cases[] = {
      {302, "novo.asmx", "/ws/novo.asmx", "GET", false},
      {301, "/raiz/x", "/raiz/x", "GET", false},
      {303, authority + "/outro?q=1", "/outro?q=1", "GET", false},
      {307, base + "/ws/temp", "/ws/temp", "POST", true},
      {302, "../acima", "/acima", "GET", false},
  };
  for (const Case& c : cases) {
    // Each row counts on exactly two requests, the original and the redirected one, so those of
    // the previous row must go.
    server.ClearRequests();
    server.Serve("/ws/servico", CannedResponse::Redirect(c.status, c.location));
    // Answers whatever path the redirection leads to, so a wrong target shows up in the path
    // comparison rather than as a missing page.
    server.SetFallback([](const test::RecordedRequest&) { return CannedResponse::Text(200, "final"); });
    std::string body = "<pedido/>";
    EXPECT_EQ(ssl.Enviar(body, server.Url("/ws/servico"), "urn:a"), "final") << c.location;
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u) << c.location;
    EXPECT_EQ(requests[1].target, c.expectedPath) << c.location;
    EXPECT_EQ(requests[1].method, c.expectedMethod) << c.location;
    EXPECT_EQ(requests[1].body, c.bodyKept ? "<pedido/>" : "") << c.location;
    // Once the body is dropped the SOAP type goes with it and text/html takes its place; the
    // SOAPAction header is sent in both cases.
    EXPECT_EQ(requests[1].Header("Content-Type"),
              c.bodyKept ? "application/soap+xml; charset=utf-8; charset=utf-8" : "text/html; charset=utf-8")
        << c.location;
    EXPECT_EQ(requests[1].Header("SOAPAction"), "\"urn:a\"") << c.location;
  }
}

TEST(Redirections, StopAfterTen) {
  FakeHttpServer server;
  server.Start();
  server.SetFallback([&](const test::RecordedRequest& request) {
    // Skips "/r" and reads the hop number, so /r0 leads to /r1 and so on without end.
    const int hop = std::stoi(request.Path().substr(2));
    return CannedResponse::Redirect(302, "/r" + std::to_string(hop + 1));
  });
  TDFeSSL ssl;
  ssl.SetSSLHttpLib(httpWinHttp);
  ssl.SetUseCertificateHTTP(false);
  std::string body;
  const std::string message = test::ExceptionMessage([&] { ssl.Enviar(body, server.Url("/r0"), "urn:a"); });
  EXPECT_NE(message.find("Erro HTTP: 302\r\n"), std::string::npos) << message;
  // The first request plus ten followed redirections make eleven. The last one, /r10, is answered
  // with 302 again, and that status is what the message reports.
  EXPECT_EQ(server.RequestCount(), 11u);
  EXPECT_EQ(server.Requests().back().target, "/r10");
}

// The time-out covers the redirections too: five hops of 300 ms end at 1 s.
TEST(Redirections, ShareOneTimeOut) {
  FakeHttpServer server;
  server.Start();
  server.SetFallback([&](const test::RecordedRequest& request) {
    const int hop = std::stoi(request.Path().substr(2));
    // Five redirections and the final answer take 6 x 300 ms = 1.8 seconds, well past the limit of
    // one second, though each hop alone is far below it.
    CannedResponse response = hop < 5 ? CannedResponse::Redirect(302, "/r" + std::to_string(hop + 1))
                                      : CannedResponse::Text(200, "final");
    response.delay = std::chrono::milliseconds(300);
    return response;
  });
  TDFeSSL ssl;
  ssl.SetSSLHttpLib(httpWinHttp);
  ssl.SetUseCertificateHTTP(false);
  ssl.SetTimeOut(1000);
  std::string body;
  const auto start = std::chrono::steady_clock::now();
  const std::string message = test::ExceptionMessage([&] { ssl.Enviar(body, server.Url("/r0"), "urn:a"); });
  EXPECT_NE(message.find("Erro: 12002 - TimeOut de Requisição"), std::string::npos) << message;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000 + 10000));
  // Three answers fit into 900 ms and the fourth request is still waiting when the second is over.
  // A slower machine gets through fewer, hence an upper bound.
  EXPECT_LE(server.RequestCount(), 4u);
  server.Stop();
}

// The Indy choice has no status of its own: any answer with a body is a 200,
// a SOAP fault included, and answers typed as plain text or HTML are refused.
TEST(HttpBackEnds, TheIndyChoiceTakesAnyBodyButTextAndHtml) {
  FakeHttpServer server;
  server.Start();
  server.Serve("/ok", CannedResponse::Text(200, "<ret/>", "application/soap+xml; charset=utf-8"));
  server.Serve("/falha", CannedResponse::Text(500, "<soap:Fault/>", "text/xml"));
  server.Serve("/html", CannedResponse::Text(200, "<html>manutenção</html>", "text/html; charset=utf-8"));
  server.Serve("/texto", CannedResponse::Text(200, "fora do ar", "TEXT/PLAIN"));
  server.Serve("/vazio", CannedResponse::Text(200, "", "text/xml"));
  TDFeSSL ssl;
  ssl.SetSSLHttpLib(httpIndy);
  ssl.SetUseCertificateHTTP(false);
  // Gives each call its own body. The quote in the action shows that this back-end sends it
  // without doubling it.
  const auto send = [&](const std::string& path) {
    std::string body = "<a/>";
    return ssl.Enviar(body, server.Url(path), "urn:a\"b");
  };

  EXPECT_EQ(send("/ok"), "<ret/>");
  EXPECT_EQ(ssl.HTTPResultCode(), 200);
  // Copied after a single exchange, so the list holds just that request.
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].body, "<a/>");
  EXPECT_EQ(requests[0].Header("Content-Type"), "application/soap+xml; charset=utf-8");
  EXPECT_EQ(requests[0].Header("SOAPAction"), "\"urn:a\"b\"");

  // The server answered 500, yet the body is returned and the status reads 200, so a caller has to
  // recognise a fault by its content.
  EXPECT_EQ(send("/falha"), "<soap:Fault/>");
  EXPECT_EQ(ssl.HTTPResultCode(), 200);
  // The upper-case type shows that the comparison ignores case, while the message repeats the type
  // as the server sent it.
  for (const auto& [path, type] : {std::pair{"/html", "text/html; charset=utf-8"}, std::pair{"/texto", "TEXT/PLAIN"}}) {
    EXPECT_EQ(test::ExceptionMessage([&] { send(path); }),
              "Erro Interno: 0\r\nErro HTTP: 0\r\nURL: " + server.Url(path) + "\r\nConteúdo recebido com tipo \"" +
                  type + "\" inválido: a mensagem SOAP espera \"text/xml\"")
        << path;
  }
  // An answer without a body is a failure even with status 200, and the message then ends at the
  // URL with no detail.
  EXPECT_EQ(test::ExceptionMessage([&] { send("/vazio"); }),
            "Erro Interno: 0\r\nErro HTTP: 0\r\nURL: " + server.Url("/vazio"));
  const std::string closed = server.Url("/ok");
  server.Stop();
  EXPECT_EQ(test::ExceptionMessage([&] { send("/ok"); }),
            "Erro Interno: 12029\r\nErro HTTP: 0\r\nURL: " + closed + "\r\nErro: 12029 - Conexão com o Servidor falhou");
}

// WinHttp and WinINet share one class, so the class name cannot tell them apart; the User-Agent
// header does. Setting another library replaces the back-end on the same facade.
TEST(HttpBackEnds, EachChoiceHasItsClass) {
  TDFeSSL ssl;
  for (auto [lib, name] : {std::pair{httpWinHttp, "TDFeHttpWinHttp"}, std::pair{httpWinINet, "TDFeHttpWinHttp"},
                           std::pair{httpOpenSSL, "TDFeHttpOpenSSL"}, std::pair{httpIndy, "TDFeHttpIndy"},
                           std::pair{httpNone, "TDFeSSLHttpClass"}}) {
    ssl.SetSSLHttpLib(lib);
    EXPECT_EQ(ssl.SSLHttpClass().ClassName(), name);
  }
}

TEST(HttpBackEnds, AbortEndsAWaitingExchange) {
  FakeHttpServer server;
  server.Start();
  // Without the abort the exchange would wait a minute for its time-out.
  CannedResponse slow = CannedResponse::Text(200, "tarde");
  // Twice the client's time-out, so the server cannot be what ends the exchange.
  slow.delay = std::chrono::seconds(120);
  server.Serve("/lento", slow);
  TDFeSSL ssl;
  ssl.SetSSLHttpLib(httpWinHttp);
  ssl.SetUseCertificateHTTP(false);
  ssl.SetTimeOut(60000);
  // The abort comes once the request is at the server: the exchange is under way.
  std::thread aborter([&] {
    // Polls for at most 6000 x 10 ms, one minute, so the thread ends even if no request ever
    // arrives.
    for (int i = 0; i < 6000 && server.RequestCount() == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ssl.SSLHttpClass().Abortar();
  });
  const auto start = std::chrono::steady_clock::now();
  std::string body = "<a/>";
  EXPECT_THROW(ssl.Enviar(body, server.Url("/lento"), "urn:a"), EKespDFeException);
  // The thread uses the server and the facade, so it has to finish before either is destroyed, and
  // a thread destroyed while still joinable would end the program.
  aborter.join();
  // Far below the time-out of a minute, which shows that the abort ended the wait.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  server.Stop();
}

TEST(HttpBackEnds, TheEngineTracesEachStepWhenGivenAFile) {
  FakeHttpServer server;
  server.Start();
  server.Serve("/ws", CannedResponse::Text(200, "ok"));
  test::TempDir dir;
  TDFeSSL ssl;
  ssl.SetSSLHttpLib(httpWinHttp);
  ssl.SetUseCertificateHTTP(false);
  // The log file belongs to the engine inside this one back-end. The library must be chosen first,
  // as the cast throws for an object of another class.
  auto& backEnd = dynamic_cast<TDFeHttpWinHttp&>(ssl.SSLHttpClass());
  backEnd.WinHTTPReqResp().LogFile = (dir / "trace.log").string();
  std::string body = "<a/>";
  ssl.Enviar(body, server.Url("/ws"), "urn:a");

  const std::string trace = test::ReadBytes(dir / "trace.log");
  const std::string port = std::to_string(server.Port());
  // The search resumes behind the last hit, so the steps must appear in this order, while other
  // lines may stand between them.
  std::size_t at = 0;
  // No time-out is set in this test, so the 5000 is the default. The two bytes read are the answer
  // "ok".
  for (const std::string& expected : std::vector<std::string>{
           "OpenSession, URL: " + server.Url("/ws") + ", Proxy: \r\n", "  SetConnectionTimeOut 5000\r\n",
        "OpenConnection, Port: " + port + ", Host: 127.0.0.1\r\n",
        "OpenRequest, Method: POST, URI: /ws, UseSSL: False\r\n", " - Send\r\n",
        " - Receive\r\n", "  BytesRead: 2\r\n", "  Response Data: 2 bytes\r\nok\r\n"}) {
    const std::size_t found = trace.find(expected, at);
    ASSERT_NE(found, std::string::npos) << expected << "\n" << trace;
    at = found + expected.size();
  }
  // The trace opens with a time down to the milliseconds, which varies from run to run and can
  // only be matched by its shape.
  EXPECT_TRUE(std::regex_search(trace, std::regex("^[0-9]{2}:[0-9]{2}:[0-9]{2}:[0-9]{3} - OpenSession")));
}

TEST(WinInetErrors, TextsAndCodes) {
  EXPECT_EQ(WinInetErrorText(0), "");
  EXPECT_EQ(WinInetErrorText(12002), "Erro: 12002 - TimeOut de Requisição");
  // A code without a known text still prints its number, followed by the text the caller supplies
  // or by nothing.
  EXPECT_EQ(WinInetErrorText(12345), "Erro: 12345 - ");
  EXPECT_EQ(WinInetErrorText(12345, "algo"), "Erro: 12345 - algo");
  // A row gives the curl code, a second code that refines it and a flag, and the WinINet code they
  // should map to.
  struct Case {
    TransferFailure failure;
    int code;
  };
  // The curl code alone is not enough for two of them: 60 gives 12045 with 19 or 20 but 12175 with
  // 10 or 62, and 56 gives 12031 or, with the flag set, 12157. A row of zeros means no failure and
  // maps to 0.
  const Case cases[] = {
      {{0, 0, false}, 0},           {{7, 0, false}, 12029},  {{28, 0, false}, 12002},
      {{6, 0, false}, 12007},       {{60, 20, false}, 12045}, {{60, 19, false}, 12045},
      {{60, 62, false}, 12175},     {{60, 10, false}, 12175}, {{35, 0, false}, 12157},
      {{56, 0, false}, 12031},      {{56, 0, true}, 12157},   {{58, 0, false}, 12186},
  };
  for (const Case& c : cases) EXPECT_EQ(WinInetCodeOf(c.failure), c.code) << c.failure.curlCode;
}

}  // namespace
}  // namespace velnor
