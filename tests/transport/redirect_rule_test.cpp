/*
 * Posts a body through two HTTP clients, against a plain server and a TLS one, and checks that
 * both treat redirects by the same rule. Each client is wrapped in a function that gives back the
 * message raised, so one loop can run the same cases over both. The fixture starts the servers and
 * points OpenSSL's trust settings at the test root before a client connects. One test walks the
 * redirects that are followed, the other those that would leave https and must be refused.
 */
#include <gtest/gtest.h>

#include <openssl/ssl.h>

#include <filesystem>
#include <functional>
#include <string>

#include "fiscal/http/kesp_http.h"
#include "fiscal/http/kesp_win_req_resp.h"
#include "tests/support/exception_message.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_pki.h"

namespace velnor {
namespace {

using test::CannedResponse;
using test::FakeHttpServer;

// The request-response engine with an agent name of its own.
class Engine : public TKespWinReqResp {
  std::string AgentName() const override { return "Velnor teste"; }
};

// Posts `body` to `url` through one of the two HTTP classes; the message it
// raises, or "" when it returns.
using Post = std::function<std::string(const std::string& url, const std::string& body)>;

std::string PostThroughLookupClient(const std::string& url, const std::string& body) {
  TKespHTTP http;
  // The limit keeps a server that never answers from hanging the test.
  http.SetTimeOut(5000);
  // The test root vouches for the TLS server.
  http.HTTPSend().SslContextSetup = [](void* context) {
    // OpenSSL returns 1 on success, which becomes the callback's true.
    return SSL_CTX_load_verify_locations(static_cast<SSL_CTX*>(context), test::TestPki().ca_cert.c_str(), nullptr) == 1;
  };
  // A post that returns normally yields the text "(no exception)", which the tests compare with.
  return test::ExceptionMessage([&] { http.HTTPPost(url, body); });
}

std::string PostThroughTransport(const std::string& url, const std::string& body) {
  // No trust setup here, unlike the other client: this one finds the root through the environment
  // variables the fixture sets.
  Engine engine;
  engine.SetURL(url);
  engine.TimeOut = 5000;
  std::string answer;
  return test::ExceptionMessage([&] { engine.Execute(body, answer); });
}

class RedirectRule : public testing::Test {
 protected:
  void SetUp() override {
    // The transport trusts the system's bundle, here the test root alone.
    test::WriteBytes(dir_.path() / "bundle.pem", test::ReadBytes(test::TestPki().ca_cert));
    // Left empty, so the folder variable adds no certificate beside the bundle.
    std::filesystem::create_directory(dir_.path() / "hashes");
    plain_.SetFallback([](const test::RecordedRequest&) { return CannedResponse::Text(200, "fim"); });
    plain_.Start();
    secure_.UseTls(test::TestPki().server_cert.string(), test::TestPki().server_key.string());
    secure_.Start();
  }

  // Declared before the two variables because their values use its path, and members are built in
  // this order. Destruction runs backwards, so the variables are restored before the folder goes.
  test::TempDir dir_;
  const test::ScopedEnv file_{"SSL_CERT_FILE", (dir_.path() / "bundle.pem").string()};
  const test::ScopedEnv folder_{"SSL_CERT_DIR", (dir_.path() / "hashes").string()};
  FakeHttpServer plain_;
  FakeHttpServer secure_;
  const struct {
    const char* name;
    Post post;
  } clients_[2] = {{"TKespHTTP", PostThroughLookupClient}, {"TKespWinReqResp", PostThroughTransport}};
};

// Within http, within https and from http up to https.
TEST_F(RedirectRule, BothClassesFollowAPostAlike) {
  secure_.SetFallback([](const test::RecordedRequest&) { return CannedResponse::Text(200, "fim"); });
  // After 301, 302 and 303 the second request is a GET without body; after 307 the POST is
  // repeated with its body.
  const struct {
    int status;
    FakeHttpServer* from;
    FakeHttpServer* to;
    const char* method;
    bool bodyKept;
  } cases[] = {
      {301, &plain_, &plain_, "GET", false},   {302, &plain_, &plain_, "GET", false},
      {303, &plain_, &plain_, "GET", false},   {307, &plain_, &plain_, "POST", true},
      {303, &secure_, &secure_, "GET", false}, {307, &secure_, &secure_, "POST", true},
      {302, &plain_, &secure_, "GET", false},  {307, &plain_, &secure_, "POST", true},
  };
  for (const auto& client : clients_) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(client.name) + " " + std::to_string(c.status) + (c.from == &secure_ ? " https" : "") +
                   (c.to == &secure_ ? " to https" : ""));
      // Within one server the location is a bare path, which the client must resolve against the
      // address it posted to; between servers it is a full URL.
      c.from->Serve("/origem", CannedResponse::Redirect(c.status, c.to == c.from ? "/destino" : c.to->Url("/destino")));
      plain_.ClearRequests();
      secure_.ClearRequests();
      EXPECT_EQ(client.post(c.from->Url("/origem"), "<pedido/>"), "(no exception)");

      auto requests = plain_.Requests();
      // Appending the TLS server's requests after the plain one's gives the order of sending,
      // since the mixed cases go from plain to TLS.
      for (auto& request : secure_.Requests()) requests.push_back(std::move(request));
      // Ends the test on another count, as both entries are indexed below.
      ASSERT_EQ(requests.size(), 2u);
      EXPECT_EQ(requests[0].body, "<pedido/>");
      EXPECT_EQ(requests[1].target, "/destino");
      EXPECT_EQ(requests[1].method, c.method);
      EXPECT_EQ(requests[1].body, c.bodyKept ? "<pedido/>" : "");
    }
  }
}

// What went over TLS never goes on in the clear, whatever the status.
TEST_F(RedirectRule, BothClassesRefuseToLeaveHttps) {
  const std::string clear = plain_.Url("/aberto");
  for (const auto& client : clients_) {
    for (const int status : {301, 302, 303, 307}) {
      SCOPED_TRACE(std::string(client.name) + " " + std::to_string(status));
      secure_.Serve("/seguro", CannedResponse::Redirect(status, clear));
      secure_.ClearRequests();
      plain_.ClearRequests();
      EXPECT_EQ(client.post(secure_.Url("/seguro"), "<pedido/>"),
                "Redirecionamento para endereço sem HTTPS recusado: " + clear);
      EXPECT_EQ(secure_.RequestCount(), 1u);
      // Zero requests here shows that the refusal comes before anything is sent on, not after the
      // answer.
      EXPECT_EQ(plain_.RequestCount(), 0u);
    }
  }
}

}  // namespace
}  // namespace velnor
