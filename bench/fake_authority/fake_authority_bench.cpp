// Whole-process figures of the fake tax authority: start-up to its port line,
// and a status request on a kept-alive TLS connection.

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <string>

#include "tests/support/fake_authority.h"
#include "tests/support/test_pki.h"

namespace {

using velnor::test::FakeAuthority;

// The clock covers constructing a FakeAuthority and asking for its port; stopping it stays
// outside.
void BM_FakeAuthorityStartUp(benchmark::State& state) {
  // Called ahead of the loop, so that whatever it prepares on a first call is not charged to the
  // first iteration.
  velnor::test::TestPki();
  for (auto _ : state) {
    FakeAuthority authority;
    benchmark::DoNotOptimize(authority.Port());
    // Stop runs with the clock off. The destructor still runs after ResumeTiming, at the end of
    // the loop body, so only work left over from Stop counts.
    state.PauseTiming();
    authority.Stop();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FakeAuthorityStartUp)->Unit(benchmark::kMillisecond);

// Must return the full size * count: libcurl takes any other number as a write error and the
// transfer fails. Without a callback the answers would go to standard output.
std::size_t Discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

void BM_FakeAuthorityStatusRequest(benchmark::State& state) {
  const auto& pki = velnor::test::TestPki();
  FakeAuthority authority;
  std::string url = authority.Url("NFeStatusServico4");
  std::string envelope =
      "<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body>"
      "<nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4\">"
      "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb><cUF>35</cUF>"
      "<xServ>STATUS</xServ></consStatServ></nfeDadosMsg></soap12:Body></soap12:Envelope>";
  CURL* curl = curl_easy_init();
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/soap+xml; charset=utf-8");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_CAINFO, pki.ca_cert.c_str());
  curl_easy_setopt(curl, CURLOPT_SSLCERT, pki.company_cert.c_str());
  curl_easy_setopt(curl, CURLOPT_SSLKEY, pki.company_key.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  // Makes the request a POST. libcurl keeps the pointer and does not copy the text, so envelope
  // has to outlive the last perform.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, envelope.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
  curl_easy_perform(curl);  // the TLS handshake stays out of the figures
  for (auto _ : state) {
    if (curl_easy_perform(curl) != CURLE_OK) state.SkipWithError("request failed");
  }
  // The handle refers to this list during each transfer, so it is freed only after the last one.
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
}
BENCHMARK(BM_FakeAuthorityStatusRequest)->Unit(benchmark::kMicrosecond);

}  // namespace
