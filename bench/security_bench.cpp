/*
 * Times signing one SignedInfo through TDFeSSL, once for each of two crypto library choices. Both
 * benchmarks pass through SignThroughFacade with the same key, text and digest, so their times
 * differ only by the library chosen. The test PKI is written on the first use of Pki() and shared
 * by both.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tools/testpki/test_pki.h"
#include "transport/security/dfe_ssl.h"

namespace {

// A test PKI in a temporary folder, removed at exit.
const velnor::testpki::TestPkiOptions& Pki() {
  // The static runs the lambda once, on the first call; later calls return the same folder and
  // password.
  static const velnor::testpki::TestPkiOptions options = [] {
    std::string folder = (std::filesystem::temp_directory_path() / "velnor-bench-XXXXXX").string();
    // mkdtemp writes the folder's final name over the six X in place, so it needs the string's own
    // writable buffer.
    if (!::mkdtemp(folder.data())) std::abort();
    velnor::testpki::TestPkiOptions o;
    o.folder = folder;
    velnor::testpki::WriteTestPki(o);
    std::atexit([] { std::filesystem::remove_all(Pki().folder); });
    return o;
  }();
  return options;
}

// The SignedInfo of a note: what the signer hands the facade for each note.
const std::string kSignedInfo =
    "<SignedInfo xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><CanonicalizationMethod "
    "Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"></CanonicalizationMethod>"
    "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"></SignatureMethod>"
    "<Reference URI=\"#NFe35200311222333000181550010000000011000000016\"><DigestValue>"
    "cXdlcnR5dWlvcGFzZGZnaGprbHp4Y3Y=</DigestValue></Reference></SignedInfo>";

void SignThroughFacade(benchmark::State& state, velnor::TSSLCryptLib lib) {
  velnor::TDFeSSL ssl;
  // The library, the PFX path and the password are set before the certificate is loaded, and all
  // of it before the loop, so that only CalcHash is timed.
  ssl.SetSSLCryptLib(lib);
  ssl.SetArquivoPFX((Pki().folder / velnor::testpki::files::kCompanyPfx).string());
  ssl.SetSenha(Pki().password);
  ssl.CarregarCertificado();
  for (auto _ : state)
    benchmark::DoNotOptimize(ssl.CalcHash(kSignedInfo, velnor::dgstSHA1, velnor::outBinary, true));
}

// RSA-2048 with SHA-1, as `openssl speed rsa2048` signs.
void BM_FacadeSignRsa2048Sha1WinCrypt(benchmark::State& state) {
  SignThroughFacade(state, velnor::cryWinCrypt);
}
BENCHMARK(BM_FacadeSignRsa2048Sha1WinCrypt)->Unit(benchmark::kMicrosecond);

void BM_FacadeSignRsa2048Sha1OpenSSL(benchmark::State& state) {
  SignThroughFacade(state, velnor::cryOpenSSL);
}
BENCHMARK(BM_FacadeSignRsa2048Sha1OpenSSL)->Unit(benchmark::kMicrosecond);

}  // namespace
