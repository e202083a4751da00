#pragma once

// A proxy in front of every service of the fake authority, over HTTPS with the
// test server's certificate, on 127.0.0.1: it passes each request on with the
// company's certificate and, per service, spoils the next answers as told once
// the authority has done its work, or rewrites them into shapes of its own, so
// that what the authority holds and what the program hears differ.

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tests/fake_authority/soap_client.h"
#include "tests/support/fake_authority.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/test_pki.h"

namespace velnor::test {

enum class AnswerFault {
  kNone,
  kCut,          // the answer cut half-way through its body, the connection closed
  kLate,         // the answer held past the program's time limit
  kServerError,  // an HTTP 500 with a SOAP fault in place of the answer
  kTruncated,    // a whole HTTP answer whose body is the first half of the answer
  kUnanswered,   // the connection closed with nothing written
  kReset,        // the connection reset (RST) with nothing written
};

// What the fault is called in the proxy's record: "-" for none.
inline std::string FaultName(AnswerFault fault) {
  switch (fault) {
    case AnswerFault::kNone: return "-";
    case AnswerFault::kCut: return "corte";
    case AnswerFault::kLate: return "demora";
    case AnswerFault::kServerError: return "500";
    case AnswerFault::kTruncated: return "truncada";
    case AnswerFault::kUnanswered: return "sem resposta";
    case AnswerFault::kReset: return "reinício";
  }
  return "?";
}

// `answer` spoiled by `fault`; a late one held `late`.
inline CannedResponse Spoiled(CannedResponse answer, AnswerFault fault, std::chrono::milliseconds late) {
  switch (fault) {
    case AnswerFault::kNone: break;
    case AnswerFault::kCut: answer.bodyCutAt = answer.body.size() / 2; break;
    case AnswerFault::kLate: answer.delay = late; break;
    case AnswerFault::kServerError:
      answer = CannedResponse::Text(500,
                                    "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
                                    "<soap:Body><soap:Fault><soap:Code><soap:Value>soap:Receiver</soap:Value>"
                                    "</soap:Code><soap:Reason><soap:Text xml:lang=\"pt\">Falha interna"
                                    "</soap:Text></soap:Reason></soap:Fault></soap:Body></soap:Envelope>",
                                    "application/soap+xml; charset=utf-8");
      break;
    case AnswerFault::kTruncated: answer.body.resize(answer.body.size() / 2); break;
    case AnswerFault::kUnanswered: answer.unanswered = true; break;
    case AnswerFault::kReset: answer.reset = true; break;
  }
  return answer;
}

class FaultProxy {
 public:
  // `late`: how long a kLate answer is held.
  FaultProxy(const FakeAuthority& authority, std::chrono::milliseconds late) : authority_(authority), late_(late) {
    server_.UseTls(TestPki().server_cert.string(), TestPki().server_key.string());
    server_.SetFallback([this](const RecordedRequest& request) { return Answer(request); });
    server_.Start();
  }

  // The next answers of `service` (the last part of its address, such as
  // "NFeAutorizacao4") spoiled in turn; the later ones go as they came.
  void Spoil(const std::string& service, std::vector<AnswerFault> faults) {
    const std::lock_guard lock(mutex_);
    faults_[service].assign(faults.begin(), faults.end());
  }
  void KeepConnections(bool keep) { server_.KeepConnections(keep); }
  int Port() const { return server_.Port(); }
  // Every later answer of `service` reaches the program as `rewrite` makes it
  // of the authority's body (an empty function: as it came), before any fault.
  void Rewrite(const std::string& service, std::function<std::string(const std::string&)> rewrite) {
    const std::lock_guard lock(mutex_);
    rewrites_[service] = std::move(rewrite);
  }

  // The authority's address table with every service pointing here.
  std::string AddressTable() const { return authority_.ServicesIniWith(server_.Url("/")); }
  // The same (or `table`) with `service` at another port: one where nothing
  // listens, say.
  std::string AddressTableWithout(const std::string& service, int closedPort) const {
    return AddressTableWithout(service, closedPort, AddressTable());
  }
  std::string AddressTableWithout(const std::string& service, int closedPort, std::string table) const {
    const std::string from = server_.Url("/homologacao/" + service);
    const std::string to = "https://127.0.0.1:" + std::to_string(closedPort) + "/homologacao/" + service;
    for (std::size_t at; (at = table.find(from)) != std::string::npos;) table.replace(at, from.size(), to);
    return table;
  }

  // "<service> <fault>" for each request passed on, in order ("-" for none).
  std::vector<std::string> Passed() const {
    const std::lock_guard lock(mutex_);
    return passed_;
  }

 private:
  static std::string ServiceOf(const RecordedRequest& request) {
    const std::string path = request.Path();
    return path.substr(path.find_last_of('/') + 1);
  }
  // The action of the request: its SOAPAction header, else the content type's.
  static std::string ActionOf(const RecordedRequest& request) {
    std::string action = request.Header("SOAPAction");
    if (action.empty()) {
      const std::string type = request.Header("Content-Type");
      const std::size_t at = type.find("action=");
      if (at != std::string::npos) action = type.substr(at + 7, type.find(';', at) - at - 7);
    }
    if (action.size() >= 2 && action.front() == '"') action = action.substr(1, action.size() - 2);
    return action;
  }

  CannedResponse Answer(const RecordedRequest& request) {
    const std::string service = ServiceOf(request);
    AnswerFault fault = AnswerFault::kNone;
    SoapReply reply;
    {
      const std::lock_guard lock(mutex_);
      if (auto found = faults_.find(service); found != faults_.end() && !found->second.empty()) {
        fault = found->second.front();
        found->second.pop_front();
      }
      passed_.push_back(service + " " + FaultName(fault));
      reply = client_.Post(authority_.Url(service), ActionOf(request), request.body);
      if (auto rewrite = rewrites_.find(service); rewrite != rewrites_.end() && rewrite->second)
        reply.body = rewrite->second(reply.body);
    }
    return Spoiled(CannedResponse::Text(static_cast<int>(reply.httpStatus), reply.body,
                                        "application/soap+xml; charset=utf-8"),
                   fault, late_);
  }

  const FakeAuthority& authority_;
  const std::chrono::milliseconds late_;
  FakeHttpServer server_;
  mutable std::mutex mutex_;
  SoapClient client_;
  std::map<std::string, std::deque<AnswerFault>> faults_;
  std::map<std::string, std::function<std::string(const std::string&)>> rewrites_;
  std::vector<std::string> passed_;
};

}  // namespace velnor::test
