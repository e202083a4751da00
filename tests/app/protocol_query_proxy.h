#pragma once

// A proxy of the note query in front of the fake authority, over HTTPS with the
// test server's certificate: it passes each query on with the company's
// certificate and spoils the answer as told. Every other service stays the
// authority's own.

#include <mutex>
#include <string>

#include "tests/fake_authority/soap_client.h"
#include "tests/support/fake_authority.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_pki.h"

namespace velnor::test {

class ProtocolQueryProxy {
 public:
  // "": the answer as it came; "503": a 503 without asking; "nprot-vazio": the
  // protocol's nProt emptied; "doctype": a DTD in front of the envelope;
  // "sem-eventos": the registered events left out.
  explicit ProtocolQueryProxy(const FakeAuthority& authority) : authority_(authority) {
    server_.UseTls(TestPki().server_cert.string(), TestPki().server_key.string());
    server_.Handle("/homologacao/" + std::string(kService),
                   [this](const RecordedRequest& request) { return Answer(request); });
    server_.Start();
  }

  void Spoil(const std::string& how) {
    const std::lock_guard lock(mutex_);
    spoil_ = how;
  }

  // The authority's address table with its note query pointing here.
  std::string AddressTable() const {
    return authority_.ServicesIniWith(
        "127.0.0.1:" + std::to_string(authority_.Port()) + "/homologacao/" + kService,
        "127.0.0.1:" + std::to_string(server_.Port()) + "/homologacao/" + kService);
  }

 private:
  static constexpr const char* kService = "NFeConsultaProtocolo4";

  CannedResponse Answer(const RecordedRequest& request) {
    std::string spoil;
    {
      const std::lock_guard lock(mutex_);
      spoil = spoil_;
    }
    if (spoil == "503") return CannedResponse::Text(503, "Serviço temporariamente indisponível");
    SoapClient client;
    std::string body = client.Post(authority_.Url(kService), ServiceNamespace(kService) + "/nfeConsultaNF",
                                   request.body)
                           .body;
    if (spoil == "nprot-vazio") {
      const std::size_t start = body.find("<nProt>");
      const std::size_t end = body.find("</nProt>", start);
      if (start != std::string::npos && end != std::string::npos) body.erase(start + 7, end - start - 7);
    } else if (spoil == "doctype") {
      const std::size_t envelope = body.find("<soap:Envelope");
      body.insert(envelope == std::string::npos ? 0 : envelope, "<!DOCTYPE soap:Envelope [<!ENTITY x \"x\">]>");
    } else if (spoil == "sem-eventos") {
      for (std::size_t start; (start = body.find("<procEventoNFe")) != std::string::npos;)
        body.erase(start, body.find("</procEventoNFe>", start) + 16 - start);
    }
    return CannedResponse::Text(200, body, "application/soap+xml; charset=utf-8");
  }

  const FakeAuthority& authority_;
  FakeHttpServer server_;
  std::mutex mutex_;
  std::string spoil_;
};

}  // namespace velnor::test
